/* The type finder for YM songs: the first bytes of an unpacked song, or an
 * LHA archive whose member reads as one, are audio/x-ym. */
#pragma once

#include <gst/gst.h>

gboolean quibrel_register_typefind(GstPlugin* plugin);
