#pragma once
// The versions of the libraries built into the codec, for a front end's version text.
namespace blp {

const char* SquishVersion(); // libsquish's upstream version, as the build found its source
const char* JpegVersion();   // libjpeg-turbo's, from the headers the codec was compiled with

} // namespace blp
