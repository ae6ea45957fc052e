// platform/gdi/font/face_files.cpp: face files, found by fontconfig and
// opened by FreeType once each. The family must be listed under its own name:
// no fontconfig substitution, so that a machine's own font settings never
// change which file draws a face.
#include "platform/gdi/font/font_internal.h"

#include <freetype/ftdriver.h>
#include <freetype/ftmodapi.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace gdi::font {

namespace {

void* AllocateBlock(FT_Memory, long size) {
    return std::malloc(static_cast<size_t>(size));
}
void FreeBlock(FT_Memory, void* block) {
    std::free(block);
}
void* ReallocateBlock(FT_Memory, long, long newSize, void* block) {
    return std::realloc(block, static_cast<size_t>(newSize));
}

// Made without FT_Init_FreeType, which would let the FREETYPE_PROPERTIES
// variable change the hinting; the classic TrueType interpreter is chosen
// explicitly for the same reason. Kept for the run.
FT_Library Library() {
    static FT_Library library = [] {
        static FT_MemoryRec_ memory{nullptr, AllocateBlock, FreeBlock, ReallocateBlock};
        FT_Library made = nullptr;
        if (FT_New_Library(&memory, &made) != 0) {
            return static_cast<FT_Library>(nullptr);
        }
        FT_Add_Default_Modules(made);
        FT_UInt interpreter = TT_INTERPRETER_VERSION_35;
        FT_Property_Set(made, "truetype", "interpreter-version", &interpreter);
        return made;
    }();
    return library;
}

// Our own configuration, destroyed at exit: fontconfig frees some of what
// it holds only then.
struct FontConfigHolder {
    FcConfig* config = FcInitLoadConfigAndFonts();
    ~FontConfigHolder() {
        if (config != nullptr) {
            FcConfigDestroy(config);
        }
    }
};

FcConfig* FontConfig() {
    static FontConfigHolder holder;
    return holder.config;
}

struct Candidate {
    std::string path;
    int index = 0;
    bool isBold = false;
    bool isItalic = false;
    bool operator<(const Candidate& other) const { return std::tie(path, index) < std::tie(other.path, other.index); }
};

// Every outline file of the family, in file order so that ties always
// resolve the same way.
std::vector<Candidate> ListFamily(const char* family) {
    std::vector<Candidate> found;
    FcConfig* config = FontConfig();
    if (config == nullptr) {
        return found;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (fonts == nullptr) {
        return found;
    }
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) {
            continue;
        }
        Candidate candidate;
        candidate.path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &candidate.index);
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(fonts->fonts[i], FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(fonts->fonts[i], FC_SLANT, 0, &slant);
        candidate.isBold = weight >= FC_WEIGHT_BOLD;
        candidate.isItalic = slant != FC_SLANT_ROMAN;
        found.push_back(std::move(candidate));
    }
    FcFontSetDestroy(fonts);
    std::sort(found.begin(), found.end());
    return found;
}

const FaceFile* OpenFile(const Candidate& candidate) {
    static std::map<std::pair<std::string, int>, std::unique_ptr<FaceFile>> opened;
    auto key = std::make_pair(candidate.path, candidate.index);
    auto it = opened.find(key);
    if (it != opened.end()) {
        return it->second.get();
    }
    std::unique_ptr<FaceFile> file;
    FT_Library library = Library();
    FT_Face face = nullptr;
    if (library != nullptr && FT_New_Face(library, candidate.path.c_str(), candidate.index, &face) == 0) {
        if (FT_IS_SCALABLE(face)) {
            file = std::make_unique<FaceFile>();
            file->face = face;
            file->isBold = candidate.isBold;
            file->isItalic = candidate.isItalic;
        } else {
            FT_Done_Face(face);
        }
    }
    const FaceFile* answer = file.get();
    opened.emplace(key, std::move(file));
    return answer;
}

}  // namespace

const FaceFile* FindFaceFile(const char* family, bool wantBold, bool wantItalic) {
    static std::map<std::tuple<std::string, bool, bool>, const FaceFile*> chosen;
    auto key = std::make_tuple(std::string(family), wantBold, wantItalic);
    auto it = chosen.find(key);
    if (it != chosen.end()) {
        return it->second;
    }
    std::vector<Candidate> candidates = ListFamily(family);
    const FaceFile* answer = nullptr;
    auto tryStyle = [&](bool isBold, bool isItalic) {
        for (const Candidate& candidate : candidates) {
            if (answer == nullptr && candidate.isBold == isBold && candidate.isItalic == isItalic) {
                answer = OpenFile(candidate);
            }
        }
    };
    // The nearest style: what the file lacks is made by the realised font.
    tryStyle(wantBold, wantItalic);
    tryStyle(wantBold, false);
    tryStyle(false, wantItalic);
    tryStyle(false, false);
    chosen.emplace(key, answer);
    return answer;
}

}  // namespace gdi::font
