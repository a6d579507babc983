/* The GStreamer plugin "quibrel": the YM and SNDH type finders and the decoder. */
#include <gst/gst.h>

#include "quibrel_dec.h"
#include "ym_typefind.h"

#ifndef PACKAGE
#define PACKAGE "quibrel"
#endif

static gboolean plugin_init(GstPlugin* plugin) {
    return quibrel_register_typefind(plugin) && quibrel_register_decoder(plugin);
}

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, quibrel,
                  "YM chip-music songs (YM2149 register dumps) and SNDH songs", plugin_init, QUIBREL_PLUGIN_VERSION,
                  "Proprietary", "Quibrel", "https://quibrel.example/")
