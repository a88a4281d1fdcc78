// file-blp: GIMP 2.10 opens and exports BLP1 and BLP2 through the codec. This file registers
// the procedures and turns their parameters and outcomes into GIMP's.
#include "Load.h"
#include "Procedures.h"
#include "Save.h"
#include "SaveDialog.h"

#include <gegl.h>
#include <libgimp/gimp.h>

#include <cstring>
#include <string>

namespace {

// file-blp-save's parameters, and file-blp-save2's: the same, then the quality options.
constexpr gint kSaveParams = 10;
// The 10 shared parameters plus 8 quality options. A static_assert in Query holds this equal to
// the length of saveArgs, so a new option needs both changed, and FromParams as well.
constexpr gint kSave2Params = 18;

// GimpParamDef has non-const string members, hence the casts. The callers pass literals, so
// nothing may write through these pointers.
GimpParamDef Param(GimpPDBArgType type, const char* name, const char* description) {
    return {type, const_cast<gchar*>(name), const_cast<gchar*>(description)};
}

// GIMP calls this to learn what the plug-in offers, not to do any work. Each procedure is
// installed before the handler calls that refer to it by name, and that order has to stay.
void Query() {
    // The order here is the order of `params` in RunLoad, which reads the filename at index 1 and
    // load-mipmaps at index 3.
    const GimpParamDef loadArgs[] = {
        Param(GIMP_PDB_INT32, "run-mode",
              "The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1) }"),
        Param(GIMP_PDB_STRING, "filename", "The name of the file to load"),
        Param(GIMP_PDB_STRING, "raw-filename", "The name entered"),
        Param(GIMP_PDB_INT32, "load-mipmaps",
              "1: one layer per mip level, level 0 on top; 0: level 0 only"),
    };
    // The status is not listed: it always comes first in the returned values, so the image
    // declared here is gValues[1] in RunLoad.
    const GimpParamDef loadResults[] = {
        Param(GIMP_PDB_IMAGE, "image", "Output image"),
    };
    gimp_install_procedure(
        kLoadProc, "Loads BLP1 and BLP2 textures",
        "Loads level 0 of a BLP1 (JPEG or palette) or BLP2 (palette, DXT or BGRA) texture as "
        "one RGB or RGBA layer, or with load-mipmaps 1 every level of its chain as a layer of "
        "its own, named after the level and its sides.",
        "BLP texture tools", "BLP texture tools", "2026", "BLP texture", nullptr, GIMP_PLUGIN,
        G_N_ELEMENTS(loadArgs), G_N_ELEMENTS(loadResults), loadArgs, loadResults);
    gimp_register_file_handler_mime(kLoadProc, "image/x-blp");
    // Each magic entry is offset, type and value, so a file that starts with either four-letter
    // tag is recognised by its content, even under another extension.
    gimp_register_magic_load_handler(kLoadProc, "blp", "", "0,string,BLP1,0,string,BLP2");

    const GimpParamDef thumbArgs[] = {
        Param(GIMP_PDB_STRING, "filename", "The name of the file to load"),
        Param(GIMP_PDB_INT32, "thumb-size", "Preferred thumbnail size"),
    };
    const GimpParamDef thumbResults[] = {
        Param(GIMP_PDB_IMAGE, "image", "Thumbnail image"),
        Param(GIMP_PDB_INT32, "image-width", "Width of the full-sized image"),
        Param(GIMP_PDB_INT32, "image-height", "Height of the full-sized image"),
    };
    gimp_install_procedure(
        kThumbProc, "Loads a preview of a BLP texture",
        "Loads the smallest mip level that is at least thumb-size on its longer side (level 0 "
        "when none is).",
        "BLP texture tools", "BLP texture tools", "2026", nullptr, nullptr, GIMP_PLUGIN,
        G_N_ELEMENTS(thumbArgs), G_N_ELEMENTS(thumbResults), thumbArgs, thumbResults);
    // Ties the preview to the load procedure, so both must be installed by now.
    gimp_register_thumbnail_loader(kLoadProc, kThumbProc);

    // One table serves both save procedures: file-blp-save is installed with a count of 10 and so
    // exposes only the first ten entries. Anything inserted among those would change its signature
    // and shift the indexes used in RunSave and FromParams; new options belong at the end.
    const GimpParamDef saveArgs[] = {
        Param(GIMP_PDB_INT32, "run-mode",
              "The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1) }"),
        Param(GIMP_PDB_IMAGE, "image", "Input image"),
        Param(GIMP_PDB_DRAWABLE, "drawable", "Drawable to save (level 0 when mipmaps is 0)"),
        Param(GIMP_PDB_STRING, "filename", "The name of the file to save the image in"),
        Param(GIMP_PDB_STRING, "raw-filename", "The name entered"),
        Param(GIMP_PDB_INT32, "version", "1: BLP1, 2: BLP2"),
        Param(GIMP_PDB_INT32, "compression",
              "0 indexed, 1 dxt, 2 dxt5, 3 uncompressed (BLP2), 4 jpeg (BLP1; BLP1 also takes 0)"),
        Param(GIMP_PDB_INT32, "alpha", "Alpha bits: 0, 1, 4 or 8 (jpeg: 0 or 8)"),
        Param(GIMP_PDB_INT32, "quality", "JPEG quality, 1 to 100"),
        Param(GIMP_PDB_INT32, "mipmaps",
              "0: generate the mip chain from the drawable; 1: the image's layers, top first, are "
              "the levels"),
        // file-blp-save2 only, from here on.
        Param(GIMP_PDB_INT32, "mip-filter",
              "The filter each generated level is halved with: 0 box (2 x 2 average), "
              "1 triangle, 2 mitchell, 3 lanczos, 4 kaiser"),
        Param(GIMP_PDB_INT32, "mip-wrap",
              "What the filter reads beyond an edge: 0 clamp, 1 repeat (tiling), 2 mirror"),
        Param(GIMP_PDB_INT32, "mip-gamma",
              "0: filter the stored values; 1: filter sRGB colour in linear light"),
        Param(GIMP_PDB_INT32, "mip-weight-alpha",
              "1: average colour weighted by alpha, so colour under alpha 0 does not bleed"),
        Param(GIMP_PDB_FLOAT, "alpha-coverage",
              "0: off; T above 0 and below 1: every level keeps level 0's share of pixels "
              "with alpha >= T x 255"),
        Param(GIMP_PDB_INT32, "dxt-fit",
              "DXT colour fit: 0 cluster, 1 iterative, 2 range, 3 balanced (range with refined "
              "end colours, then cluster where a block stays clearly off)"),
        Param(GIMP_PDB_INT32, "dxt-metric", "DXT colour error weights: 0 perceptual, 1 uniform"),
        Param(GIMP_PDB_INT32, "dxt-weight-alpha",
              "1: weigh each pixel's colour in the fit by its alpha"),
    };
    static_assert(G_N_ELEMENTS(saveArgs) == kSave2Params);
    gimp_install_procedure(
        kSaveProc, "Exports BLP1 and BLP2 textures",
        "Exports the drawable, or the image's layers as the mip levels, as a BLP1 (JPEG or "
        "palette) or BLP2 (palette, DXT1/3/5 or BGRA) texture; with mipmaps 0 the bytes are "
        "those blpconv encode writes for the same choices. Grey and indexed images are saved "
        "as their RGB(A) pixels; sides must be powers of two.",
        "BLP texture tools", "BLP texture tools", "2026", "BLP texture", "RGB*, GRAY*, INDEXED*",
        GIMP_PLUGIN, kSaveParams, 0, saveArgs, nullptr);
    gimp_register_file_handler_mime(kSaveProc, "image/x-blp");
    gimp_register_save_handler(kSaveProc, "blp", "");

    // Left unregistered as a save handler, as GIMP's own file-png-save2 and file-tiff-save2
    // are: a second handler for .blp would be listed twice among the export file types.
    gimp_install_procedure(
        kSave2Proc, "Exports BLP1 and BLP2 textures, with the texture quality options",
        "file-blp-save with the options of how the mip levels are made and the DXT blocks fit "
        "after its parameters; at their defaults the file is file-blp-save's. With mipmaps 0 "
        "the bytes are those blpconv encode writes for the same choices.",
        "BLP texture tools", "BLP texture tools", "2026", nullptr, "RGB*, GRAY*, INDEXED*",
        GIMP_PLUGIN, kSave2Params, 0, saveArgs, nullptr);
}

// Handed back to GIMP by pointer, so it has to outlive Run. Four slots fit the longest answer, the
// thumbnail's: status, image, width and height.
GimpParam gValues[4];

// Writes the status and, when there is one, the message as a second value. A success with results
// calls this first and then fills gValues from index 1 and raises the count, since this call
// resets the count to 1.
void Finish(gint* count, GimpParam** values, GimpPDBStatusType status, const std::string& message) {
    // Static because d_string only points at the characters, which are still read after this
    // function and its caller's message are gone.
    static std::string gMessage;
    gValues[0].type = GIMP_PDB_STATUS;
    gValues[0].data.d_status = status;
    *count = 1;
    if (!message.empty()) {
        gMessage = message;
        gValues[1].type = GIMP_PDB_STRING;
        gValues[1].data.d_string = const_cast<gchar*>(gMessage.c_str());
        *count = 2;
    }
    *values = gValues;
}

// Accepts exactly the four parameters Query declares. The mode goes on to LoadBlp, where an
// interactive open may replace load-mipmaps with the user's answer.
void RunLoad(const GimpParam* params, gint count, gint* resultCount, GimpParam** results) {
    if (count != 4) return Finish(resultCount, results, GIMP_PDB_CALLING_ERROR, "");
    const auto mode = static_cast<GimpRunMode>(params[0].data.d_int32);
    const char* filename = params[1].data.d_string;
    const Loaded loaded = LoadBlp(filename, params[3].data.d_int32 != 0, mode);
    // Tested before the message: a cancelled load has an empty message and image -1, and would
    // otherwise be returned as a success.
    if (loaded.cancelled) return Finish(resultCount, results, GIMP_PDB_CANCEL, "");
    if (!loaded.message.empty())
        return Finish(resultCount, results, GIMP_PDB_EXECUTION_ERROR, loaded.message);
    Finish(resultCount, results, GIMP_PDB_SUCCESS, "");
    gValues[1].type = GIMP_PDB_IMAGE;
    gValues[1].data.d_image = loaded.image;
    *resultCount = 2;
}

// Has no run mode, so it never asks anything and has no cancelled outcome.
void RunThumbnail(const GimpParam* params, gint count, gint* resultCount, GimpParam** results) {
    if (count != 2) return Finish(resultCount, results, GIMP_PDB_CALLING_ERROR, "");
    const Loaded loaded = LoadThumbnail(params[0].data.d_string, params[1].data.d_int32);
    if (!loaded.message.empty())
        return Finish(resultCount, results, GIMP_PDB_EXECUTION_ERROR, loaded.message);
    Finish(resultCount, results, GIMP_PDB_SUCCESS, "");
    gValues[1].type = GIMP_PDB_IMAGE;
    gValues[1].data.d_image = loaded.image;
    // These are level 0's sides, not those of the image returned. For a 1024 x 512 file with a
    // full, readable chain and thumb-size 256, the image is 256 x 128 while the values here are
    // 1024 and 512.
    gValues[2].type = GIMP_PDB_INT32;
    gValues[2].data.d_int32 = static_cast<gint32>(loaded.width);
    gValues[3].type = GIMP_PDB_INT32;
    gValues[3].data.d_int32 = static_cast<gint32>(loaded.height);
    *resultCount = 4;
}

// The choices a non-interactive call gives: file-blp-save's, and file-blp-save2's quality
// options after them.
SaveOptions FromParams(const GimpParam* params, gint count) {
    // Filled by position, so parameters 5 to 9 (version, compression, alpha, quality, mipmaps)
    // must keep the order of the first five options.
    SaveOptions options{params[5].data.d_int32, params[6].data.d_int32, params[7].data.d_int32,
                        params[8].data.d_int32, params[9].data.d_int32};
    // With ten parameters the quality options keep the defaults SaveOptions gives them. Past this
    // point the caller has made sure that count is 18.
    if (count == kSaveParams) return options;
    options.mipFilter = params[10].data.d_int32;
    options.mipWrap = params[11].data.d_int32;
    options.mipGamma = params[12].data.d_int32;
    options.mipWeightAlpha = params[13].data.d_int32;
    options.alphaCoverage = static_cast<float>(params[14].data.d_float);
    options.dxtFit = params[15].data.d_int32;
    options.dxtMetric = params[16].data.d_int32;
    options.dxtWeightAlpha = params[17].data.d_int32;
    return options;
}

// Runs both save procedures; `expected` is the full parameter count of the one called. The options
// come from the parameters, the dialog or the session data, depending on the mode.
void RunSave(const GimpParam* params, gint count, gint expected, gint* resultCount,
             GimpParam** results) {
    // The first five parameters name the image, drawable and file and are needed in every mode.
    // The full count is demanded only of non-interactive calls, the only ones that take their
    // options from the parameters.
    if (count < 5) return Finish(resultCount, results, GIMP_PDB_CALLING_ERROR, "");
    const auto mode = static_cast<GimpRunMode>(params[0].data.d_int32);
    SaveOptions options;
    // Both procedures use this one key, so choices made through either carry over to the other.
    // The options are stored as raw bytes, so SaveOptions must stay trivially copyable; a stored
    // block of another size is ignored and the defaults stand.
    if (gimp_get_data_size(kSaveProc) == sizeof options)
        gimp_get_data(kSaveProc, &options); // the last choices made in this GIMP session
    // Replaces whatever was restored above, so a scripted call doesn't depend on earlier exports
    // in the session.
    if (mode == GIMP_RUN_NONINTERACTIVE) {
        if (count != expected) return Finish(resultCount, results, GIMP_PDB_CALLING_ERROR, "");
        options = FromParams(params, count);
    }
    // A run with the last values matches neither mode test and goes straight on with the restored
    // options, or with the defaults when none are stored.
    if (mode == GIMP_RUN_INTERACTIVE && !RunSaveDialog(options))
        return Finish(resultCount, results, GIMP_PDB_CANCEL, "");
    const std::string message = SaveBlp(params[1].data.d_image, params[2].data.d_drawable,
                                        params[3].data.d_string, options);
    if (!message.empty()) return Finish(resultCount, results, GIMP_PDB_EXECUTION_ERROR, message);
    // Reached only after a successful save, so a cancelled or failed export leaves the remembered
    // choices alone. Non-interactive saves are remembered too.
    gimp_set_data(kSaveProc, &options, sizeof options);
    Finish(resultCount, results, GIMP_PDB_SUCCESS, "");
}

// GIMP's entry point for every call, whichever procedure is meant. The results are passed back
// through the two out parameters, which each path sets by way of Finish.
void Run(const gchar* name, gint count, const GimpParam* params, gint* resultCount,
         GimpParam** results) {
    // Only GEGL's buffers are used, never its operations: loading its hundred-odd operation
    // modules would take about 0.2 s of every call. An empty module path loads none.
    g_setenv("GEGL_PATH", "", TRUE);
    // Must follow the g_setenv, as GEGL looks at the path while it starts, and must come before
    // the procedures below, which reach pixels through GEGL buffers.
    gegl_init(nullptr, nullptr);
    if (std::strcmp(name, kLoadProc) == 0) return RunLoad(params, count, resultCount, results);
    if (std::strcmp(name, kThumbProc) == 0)
        return RunThumbnail(params, count, resultCount, results);
    if (std::strcmp(name, kSaveProc) == 0)
        return RunSave(params, count, kSaveParams, resultCount, results);
    if (std::strcmp(name, kSave2Proc) == 0)
        return RunSave(params, count, kSave2Params, resultCount, results);
    // An unknown name still gets a status, so GIMP never reads unset results.
    Finish(resultCount, results, GIMP_PDB_CALLING_ERROR, "");
}

} // namespace

// The two null entries are the init and quit hooks, which this plug-in has no use for.
const GimpPlugInInfo PLUG_IN_INFO = {nullptr, nullptr, Query, Run};

// Expands to the program's main function, which passes PLUG_IN_INFO to libgimp; the variable must
// keep that name.
MAIN()
