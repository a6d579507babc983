/* quibreldec: a whole YM song from upstream in, raw audio out at the rate,
 * channels and sample format downstream asks for, with the song's duration
 * and tags, time seeking, and its end as the properties say. */
#pragma once

#include <gst/gst.h>
#include <quibrel/quibrel.h>

G_BEGIN_DECLS

#define QUIBREL_TYPE_DEC (quibrel_dec_get_type())
G_DECLARE_FINAL_TYPE(QuibrelDec, quibrel_dec, QUIBREL, DEC, GstElement)

GType quibrel_engine_get_type(void);
GType quibrel_machine_get_type(void);
GType quibrel_stereo_get_type(void);

gboolean quibrel_register_decoder(GstPlugin* plugin);

G_END_DECLS
