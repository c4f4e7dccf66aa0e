// The browser build ships the fonts cut down to a set of characters (cmake/FontSubset.cmake). Every text the
// game can show must still find its glyphs there, in both faces: the texts of the scenes and templates
// (labels, level names and objectives, power-ups), the texts made in code, and every printable ASCII
// character, for the numbers, names and stored values that go into them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/FontCache.h"

namespace fl::test {
namespace {

namespace fs = std::filesystem;

// Code point -> where it was first seen.
using Needs = std::map<uint32_t, std::string>;

// Control characters (line breaks) and spaces draw no glyph.
void Need(Needs& needs, std::string_view text, const std::string& where) {
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodePoint(text, i);
        if (cp > 0x20 && cp != 0x7F) needs.emplace(cp, where);
    }
}

void NeedJson(Needs& needs, const nlohmann::json& value, const std::string& where) {
    if (value.is_string()) {
        Need(needs, value.get_ref<const std::string&>(), where);
    } else if (value.is_structured()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            NeedJson(needs, *it, where + "/" + (value.is_object() ? it.key() : "[]"));
    }
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The string literals of one line of C++ (a literal left open at the line's end, as a raw string's first
// line, is dropped). Escapes stand for ASCII here, which is needed whole anyway.
std::vector<std::string_view> Literals(std::string_view line) {
    std::vector<std::string_view> out;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\'') {  // a character literal, which may be '"'
            for (++i; i < line.size() && line[i] != '\''; ++i)
                if (line[i] == '\\') ++i;
        } else if (line[i] == '"') {
            size_t start = ++i;
            for (; i < line.size() && line[i] != '"'; ++i)
                if (line[i] == '\\') ++i;
            if (i < line.size()) out.push_back(line.substr(start, i - start));
        }
    }
    return out;
}

// The C++ sources' string literals, but for comments and log lines: the log goes to the console, never to
// the screen.
void NeedSources(Needs& needs, const fs::path& root) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& file = entry.path();
        if (file.extension() != ".cpp" && file.extension() != ".h") continue;
        std::istringstream lines(Read(file));
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line.compare(first, 2, "//") == 0) continue;
            if (line.find("Log::") != std::string::npos) continue;
            for (std::string_view text : Literals(line))
                Need(needs, text,
                     fs::relative(file, root.parent_path()).string() + ":" + std::to_string(number));
        }
    }
}

std::string Describe(uint32_t cp) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", cp);
    return name;
}

struct CutDownFonts {
    std::string regular = FL_FONT_SUBSET_DIR "/DejaVuSans.ttf";
    std::string bold = FL_FONT_SUBSET_DIR "/DejaVuSans-Bold.ttf";
    FontCache fonts{FontSettings{.regularPath = regular, .boldPath = bold}};
};

TEST(FontCoverage, EveryTextTheGameCanShowHasItsGlyphsInTheCutDownFonts) {
    CutDownFonts cut;
    ASSERT_TRUE(fs::exists(cut.regular) && fs::exists(cut.bold)) << "the build writes them (fl_fonts)";
    ASSERT_TRUE(cut.fonts.ok());

    Needs needs;
    for (uint32_t cp = 0x21; cp < 0x7F; ++cp)
        needs.emplace(cp, "printable ASCII");
    needs.emplace(0xFFFD, "the stand-in for bytes that are not UTF-8");
    const fs::path data = fs::path(FL_SOURCE_DIR) / "data";
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (entry.path().extension() != ".json") continue;
        // The game reads its data with comments allowed.
        auto json = nlohmann::json::parse(Read(entry.path()), nullptr, false, true);
        ASSERT_FALSE(json.is_discarded()) << entry.path();
        NeedJson(needs, json, fs::relative(entry.path(), data.parent_path()).string());
        ++files;
    }
    ASSERT_GT(files, 10u) << "the scenes and templates were read";
    NeedSources(needs, fs::path(FL_SOURCE_DIR) / "src");
    // The game's own characters beyond ASCII are among them (the settings gear, the tier chain's arrow).
    EXPECT_TRUE(needs.count(0x2699) && needs.count(0x203A));

    for (const auto& [cp, where] : needs) {
        for (bool bold : {false, true})
            EXPECT_TRUE(cut.fonts.HasGlyph(cp, bold))
                << Describe(cp) << " (" << where << ") has no glyph in the cut-down "
                << (bold ? "bold" : "regular")
                << " face: add it to FL_FONT_UNICODES in cmake/FontSubset.cmake";
    }
}

// The check above reads the cut-down faces: a character the whole font has but the game never shows is gone.
TEST(FontCoverage, TheCutDownFontsLeaveOutWhatTheGameNeverShows) {
    CutDownFonts cut;
    FontCache whole;
    for (uint32_t cp : {0x0416u, 0x03A9u}) {  // Cyrillic Zhe, Greek Omega
        EXPECT_TRUE(whole.HasGlyph(cp, false)) << Describe(cp);
        EXPECT_FALSE(cut.fonts.HasGlyph(cp, false)) << Describe(cp);
    }
    // Layout is the same with either: the advances and the kerning come through the cut.
    ASSERT_LT(whole.Advance("To", 40, false), whole.Advance("T", 40, false) + whole.Advance("o", 40, false))
        << "the pair is kerned";
    EXPECT_FLOAT_EQ(cut.fonts.Advance("AV Tower: 1,024", 40, true),
                    whole.Advance("AV Tower: 1,024", 40, true));
    EXPECT_FLOAT_EQ(cut.fonts.Advance("To", 40, false), whole.Advance("To", 40, false));
}

}  // namespace
}  // namespace fl::test
