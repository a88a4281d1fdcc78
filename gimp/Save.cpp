#include "Save.h"

#include "Layers.h"
#include "Progress.h"

#include "BLP/Encode.h"

#include <glib/gstdio.h>

namespace {

std::string Refusal(const char* filename, const std::string& reason) {
    return std::string(gimp_filename_to_utf8(filename)) + ": " + reason;
}

// The chain's levels from the image's layers, top first; each layer's own pixels.
std::vector<blp::LevelImage> LayersAsLevels(gint32 image) {
    std::vector<blp::LevelImage> levels;
    for (gint32 layer : LayersTopToBottom(image))
        levels.push_back(FetchRgba(layer));
    return levels;
}

} // namespace

std::string SaveBlp(gint32 image, gint32 drawable, const char* filename,
                    const SaveOptions& options) {
    const std::string outside = OutsideNumbering(options);
    if (!outside.empty()) return Refusal(filename, outside);
    const blp::SaveRequest request = RequestFor(options);
    if (!blp::IsWritable(request)) return Refusal(filename, blp::WhyNotWritable(request));

    gimp_progress_init_printf("Saving '%s'", gimp_filename_to_utf8(filename));
    blp::EncodedImage encoded;
    if (options.mipmaps == 0) {
        blp::LevelImage level0 = FetchRgba(drawable);
        WithPulse([&] { encoded = blp::EncodeImage(std::move(level0), request); });
    } else {
        std::vector<blp::LevelImage> levels = LayersAsLevels(image);
        WithPulse([&] { encoded = blp::EncodeLevels(std::move(levels), request); });
    }
    if (encoded.status != blp::Status::Ok) return Refusal(filename, encoded.reason);

    // GLib writes a temporary file beside the target and renames it: a failed write leaves
    // no file behind and an existing one untouched.
    GError* error = nullptr;
    if (!g_file_set_contents(filename, reinterpret_cast<const gchar*>(encoded.bytes.data()),
                             static_cast<gssize>(encoded.bytes.size()), &error)) {
        const std::string message = error->message;
        g_error_free(error);
        return message;
    }
    gimp_progress_update(1.0);
    return {};
}
