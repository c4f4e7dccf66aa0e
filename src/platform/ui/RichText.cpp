/*
 * Splits tagged text into runs of one style in a single pass from left to right. ParseRichText
 * keeps a stack of colours and a depth of open bold tags, and hands each stretch of plain text to
 * RunBuilder just before the style changes or a line breaks. RunBuilder joins stretches of equal
 * style and holds a line break back until it knows what follows. ReadTag and ParseColour decide
 * whether a bracketed piece is a tag; whatever they reject stays in the current plain stretch.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace fl {
namespace {

struct NamedColour {
    const char* name;
    unsigned rgb;
};

// The common web colour names.
constexpr std::array<NamedColour, 24> kNamedColours{{
    {"aqua", 0x00FFFF},    {"black", 0x000000},    {"blue", 0x0000FF},      {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},    {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xFFA500},  {"purple", 0x800080},   {"red", 0xFF0000},       {"silver", 0xC0C0C0},
    {"teal", 0x008080},    {"white", 0xFFFFFF},    {"yellow", 0xFFFF00},    {"pink", 0xFFC0CB},
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal reads as many characters from `b` as `a` has.
    // std::tolower needs the unsigned char cast, as a negative char is outside its domain.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

enum class TagKind { None, OpenColour, CloseColour, OpenBold, CloseBold };

struct Tag {
    TagKind kind = TagKind::None;
    glm::vec4 colour{1.0f};
};

// `body` is what stands between '<' and '>'.
Tag ReadTag(std::string_view body) {
    if (EqualsIgnoreCase(body, "b")) return {TagKind::OpenBold, {}};
    if (EqualsIgnoreCase(body, "/b")) return {TagKind::CloseBold, {}};
    if (EqualsIgnoreCase(body, "/color")) return {TagKind::CloseColour, {}};
    constexpr std::string_view kColour = "color=";
    // The strict size test leaves "color=" with no value as plain text.
    if (body.size() > kColour.size() && EqualsIgnoreCase(body.substr(0, kColour.size()), kColour)) {
        std::string_view value = body.substr(kColour.size());
        // One matching pair of quotes is dropped, so "color='red'" reads as red; a lone or
        // mismatched quote stays in the value and makes ParseColour refuse it.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        Tag tag{TagKind::OpenColour, {}};
        if (ParseColour(value, tag.colour)) return tag;
    }
    return {};
}

// Collects runs into a vector owned by the caller, which must outlive the builder. Finish() has to
// be called once after the last text, or a break at the end is lost.
class RunBuilder {
  public:
    explicit RunBuilder(std::vector<TextRun>& out) : out_(out) {}

    void Text(std::string_view text, const glm::vec4& colour, bool bold) {
        if (text.empty()) return;
        // Merging looks at style alone, so "a<b></b>b" becomes one run "ab". A pending break
        // prevents it, since the new run must carry the newline flag.
        if (!pendingBreak_ && !out_.empty() && out_.back().colour == colour && out_.back().bold == bold) {
            out_.back().text += text;
            return;
        }
        out_.push_back({std::string(text), colour, bold, pendingBreak_});
        pendingBreak_ = false;
    }
    // Only records the break; the next Text() attaches it to its run. For "a\n\nb" the second call
    // emits the empty run, giving "a", "" and "b", the last two with newline set.
    void Break(const glm::vec4& colour, bool bold) {
        // Two breaks in a row leave an empty line, which needs a run of its own.
        if (pendingBreak_) out_.push_back({"", colour, bold, true});
        pendingBreak_ = true;
    }
    void Finish(const glm::vec4& colour, bool bold) {
        // Text ending in a break, such as "a\n", still gets its empty last line.
        if (pendingBreak_) out_.push_back({"", colour, bold, true});
    }

  private:
    std::vector<TextRun>& out_;
    bool pendingBreak_ = false;
};

}  // namespace

bool ParseColour(std::string_view text, glm::vec4& colour) {
    if (!text.empty() && text[0] == '#') {
        if (text.size() != 7 && text.size() != 9) return false;
        // Alpha starts at 1 for the six-digit form. Digits gather here first, so `colour` stays
        // untouched when a later one is bad.
        float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (size_t i = 1; i + 1 < text.size(); i += 2) {
            int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
            if (hi < 0 || lo < 0) return false;
            // Pairs start at i = 1, 3, 5 and 7, which i / 2 maps to channels 0 to 3. In "#FF8000"
            // the second pair is 8 * 16 + 0 = 128, or about 0.5 green.
            c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        colour = glm::vec4(c[0], c[1], c[2], c[3]);
        return true;
    }
    for (const NamedColour& n : kNamedColours)
        if (EqualsIgnoreCase(text, n.name)) {
            colour = glm::vec4(static_cast<float>((n.rgb >> 16) & 0xFF) / 255.0f,
                               static_cast<float>((n.rgb >> 8) & 0xFF) / 255.0f,
                               static_cast<float>(n.rgb & 0xFF) / 255.0f, 1.0f);
            return true;
        }
    return false;
}

std::vector<TextRun> ParseRichText(std::string_view text, const glm::vec4& baseColour, bool baseBold,
                                   bool rich) {
    std::vector<TextRun> runs;
    RunBuilder out(runs);
    // The base colour sits at the bottom and is not popped, because a closing tag applies only
    // above size 1; back() is therefore valid throughout.
    std::vector<glm::vec4> colours{baseColour};
    int boldDepth = 0;
    auto colour = [&] { return colours.back(); };
    // A bold base stays bold whatever the tags do; the depth lets nested bold tags close one at a
    // time.
    auto bold = [&] { return baseBold || boldDepth > 0; };

    size_t plainStart = 0;
    // Emits the text from `plainStart` up to `end` in the style current at the call. It does not
    // move `plainStart`, so callers in the loop set it themselves.
    auto flush = [&](size_t end) { out.Text(text.substr(plainStart, end - plainStart), colour(), bold()); };
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n' || c == '\r') {
            flush(i);
            // "\r\n" is one break.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            out.Break(colour(), bold());
            plainStart = i;
            continue;
        }
        if (!rich || c != '<') {
            ++i;
            continue;
        }
        // Another '<' or a line feed before the '>' means this '<' opens no tag. In "1 < 2 <b>x"
        // the first '<' stays text and the scan finds the real tag later.
        size_t close = text.find_first_of("<>\n", i + 1);
        if (close == std::string_view::npos || text[close] != '>') {
            ++i;
            continue;
        }
        Tag tag = ReadTag(text.substr(i + 1, close - i - 1));
        // A closing tag with nothing open is broken, and shown as written.
        bool applies = tag.kind == TagKind::OpenColour || tag.kind == TagKind::OpenBold ||
                       (tag.kind == TagKind::CloseColour && colours.size() > 1) ||
                       (tag.kind == TagKind::CloseBold && boldDepth > 0);
        if (!applies) {
            // Steps past the '<' alone and leaves `plainStart`, so the rejected tag is shown with
            // the text around it.
            ++i;
            continue;
        }
        // The text before the tag belongs to the old style, so it must go out before the switch
        // changes it.
        flush(i);
        switch (tag.kind) {
            case TagKind::OpenColour:
                colours.push_back(tag.colour);
                break;
            case TagKind::CloseColour:
                colours.pop_back();
                break;
            case TagKind::OpenBold:
                ++boldDepth;
                break;
            case TagKind::CloseBold:
                --boldDepth;
                break;
            case TagKind::None:
                break;
        }
        // Resumes after the '>', which keeps the tag itself out of the output.
        i = close + 1;
        plainStart = i;
    }
    flush(text.size());
    out.Finish(colour(), bold());
    return runs;
}

}  // namespace fl
