/*
 * Moves pixels between the codec's tightly packed byte arrays and GIMP drawables by way of GEGL
 * buffers. Loading makes an image first and then adds levels to it one by one; FetchRgba goes the
 * other way and fills a LevelImage from a drawable. PixelFormat names the byte layout for both
 * directions, and GEGL converts where a drawable stores its pixels differently.
 */
#include "Layers.h"

#include <gegl.h>

namespace {

const Babl* PixelFormat(int planes) {
    return babl_format(planes == 4 ? "R'G'B'A u8" : "R'G'B' u8");
}

} // namespace

gint32 NewRgbImage(uint32_t width, uint32_t height, const char* filename) {
    const gint32 image =
        gimp_image_new(static_cast<gint>(width), static_cast<gint>(height), GIMP_RGB);
    gimp_image_set_filename(image, filename);
    return image;
}

gint32 AddLevelLayer(gint32 image, const blp::LevelImage& level, const std::string& name,
                     gint position) {
    const gint width = static_cast<gint>(level.width);
    const gint height = static_cast<gint>(level.height);
    const gint32 layer = gimp_layer_new(image, name.c_str(), width, height,
                                        level.planes == 4 ? GIMP_RGBA_IMAGE : GIMP_RGB_IMAGE, 100.0,
                                        GIMP_LAYER_MODE_NORMAL);
    // Parent 0 puts the layer at the top level, outside any group.
    gimp_image_insert_layer(image, layer, 0, position);
    GeglBuffer* buffer = gimp_drawable_get_buffer(layer);
    gegl_buffer_set(buffer, GEGL_RECTANGLE(0, 0, width, height), 0, PixelFormat(level.planes),
                    level.pixels.data(), GEGL_AUTO_ROWSTRIDE);
    g_object_unref(buffer); // flushes the pixels to GIMP
    return layer;
}

blp::LevelImage FetchRgba(gint32 drawable) {
    blp::LevelImage level;
    level.width = static_cast<uint32_t>(gimp_drawable_width(drawable));
    level.height = static_cast<uint32_t>(gimp_drawable_height(drawable));
    level.planes = 4;
    // Widening to size_t first keeps the product out of 32-bit arithmetic on 64-bit builds.
    level.pixels.resize(size_t{level.width} * level.height * 4);
    GeglBuffer* buffer = gimp_drawable_get_buffer(drawable);
    gegl_buffer_get(
        buffer,
        GEGL_RECTANGLE(0, 0, static_cast<gint>(level.width), static_cast<gint>(level.height)), 1.0,
        PixelFormat(4), level.pixels.data(), GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE);
    g_object_unref(buffer);
    return level;
}

std::vector<gint32> LayersTopToBottom(gint32 image) {
    gint count = 0;
    gint* ids = gimp_image_get_layers(image, &count);
    std::vector<gint32> layers(ids, ids + count);
    // The id array belongs to the caller, so it is freed once copied.
    g_free(ids);
    return layers;
}
