/*
 * Chooses the decoder or encoder by the path's extension and joins it to the file functions. When
 * loading, PNG is decoded from an open stream, while TGA and BLP are read whole first. When
 * saving, TGA is produced piece by piece inside the atomic writer, while PNG is encoded in memory
 * before the write starts.
 */
#include "image_io.h"

#include "blp_file.h"
#include "file_io.h"
#include "png_io.h"
#include "tga_io.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace blpconv {

FileKind KindOfPath(const std::filesystem::path& path) {
    std::string extension = path.extension().u8string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // UTF-8 bytes above 127 become where char is signed. A file named just ".png" has no extension
    // and ends up Unknown.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".png") return FileKind::Png;
    if (extension == ".tga") return FileKind::Tga;
    if (extension == ".blp") return FileKind::Blp;
    return FileKind::Unknown;
}

bool LoadImage(const std::filesystem::path& path, blp::LevelImage& out, std::string& error) {
    const FileKind kind = KindOfPath(path);
    if (kind == FileKind::Unknown) {
        error = "unknown image type (use .png, .tga or .blp)";
        return false;
    }
    if (kind == FileKind::Png) {
        std::ifstream in;
        return OpenForReading(path, in, error) && DecodePngStream(in, out, error);
    }
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, error)) return false;
    switch (kind) {
    case FileKind::Tga:
        return DecodeTga(bytes.data(), bytes.size(), out, error);
    // Only Blp gets here, since Unknown and Png have returned above.
    default:
        return DecodeBlp(bytes.data(), bytes.size(), 0, out, error);
    }
}

bool SaveImage(const std::filesystem::path& path, const blp::LevelImage& image,
               std::string& error) {
    const FileKind kind = KindOfPath(path);
    if (kind != FileKind::Png && kind != FileKind::Tga) {
        error = "unknown image type (use .png or .tga)";
        return false;
    }
    if (kind == FileKind::Tga) {
        // The lambda and the writer share `error`, so a cause set by WriteTga reaches the caller.
        return WriteFileAtomically(
            path, [&](const WritePiece& write) { return WriteTga(image, write, error); }, error);
    }
    std::vector<uint8_t> bytes;
    return EncodePng(image, bytes, error) && WriteFileAtomically(path, bytes, error);
}

} // namespace blpconv
