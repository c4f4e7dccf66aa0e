/*
 * Turns styled runs into placed lines in three passes: runs are cut into chunks of spaces or
 * non-spaces and grouped by paragraph, each paragraph is filled into lines, and the finished lines
 * are shifted into the box. Chunks point into the caller's runs, which must stay unchanged during
 * the call, while the result holds its own copies of the text. Alignment comes last because it
 * needs final line widths and the total height.
 */
#include "platform/ui/TextLayout.h"

#include <limits>
#include <string_view>

namespace fl {
namespace {

struct Chunk {
    std::string_view text;
    const TextRun* style;
    bool space;
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

class LineFiller {
  public:
    LineFiller(const TextLayoutSettings& s, const TextMetrics& m, std::vector<TextLine>& lines)
        : s_(s), m_(m), lines_(lines) {
        // A box width of zero or less means no limit, so an unsized box does not put each word on
        // its own line.
        limit_ = s.wrap && s.box.x > 0 ? s.box.x : std::numeric_limits<float>::infinity();
    }

    // One paragraph: the text between two line breaks.
    void Paragraph(const std::vector<Chunk>& chunks) {
        // Added before any chunk is seen, so an empty paragraph still takes up a line.
        lines_.emplace_back();
        hasWord_ = false;
        // Spaces wait here until the next word decides their fate; those left at the paragraph's
        // end are dropped.
        std::vector<Chunk> spaces;
        for (size_t i = 0; i < chunks.size();) {
            if (chunks[i].space) {
                spaces.push_back(chunks[i++]);
                continue;
            }
            // A word can span several chunks where the style changes inside it; they are measured
            // together so no break falls between them.
            size_t end = i;
            float wordWidth = 0.0f;
            while (end < chunks.size() && !chunks[end].space)
                wordWidth += Width(chunks[end++]);
            float spaceWidth = 0.0f;
            for (const Chunk& c : spaces)
                spaceWidth += Width(c);
            if (hasWord_ && lines_.back().width + spaceWidth + wordWidth > limit_) {
                lines_.emplace_back();
            } else {
                for (const Chunk& c : spaces)
                    Append(c);
            }
            spaces.clear();
            for (; i < end; ++i)
                Append(chunks[i]);
            hasWord_ = true;
        }
    }

  private:
    float Width(const Chunk& c) const { return m_.Advance(c.text, s_.fontSize, c.style->bold); }

    void Append(const Chunk& c) {
        TextLine& line = lines_.back();
        if (line.runs.empty() || line.runs.back().colour != c.style->colour ||
            line.runs.back().bold != c.style->bold) {
            PlacedRun run;
            run.colour = c.style->colour;
            run.bold = c.style->bold;
            run.position.x = line.width;
            line.runs.push_back(std::move(run));
        }
        PlacedRun& run = line.runs.back();
        run.text += c.text;
        // Measured over the whole run, since a font's width for joined text need not equal the sum
        // of its pieces.
        run.width = m_.Advance(run.text, s_.fontSize, run.bold);
        line.width = run.position.x + run.width;
    }

    const TextLayoutSettings& s_;
    const TextMetrics& m_;
    std::vector<TextLine>& lines_;
    float limit_;
    bool hasWord_ = false;
};

void SplitIntoChunks(const TextRun& run, std::vector<Chunk>& out) {
    std::string_view text = run.text;
    size_t i = 0;
    while (i < text.size()) {
        bool space = IsSpace(text[i]);
        size_t j = i;
        while (j < text.size() && IsSpace(text[j]) == space)
            ++j;
        out.push_back({text.substr(i, j - i), &run, space});
        i = j;
    }
}

// A negative `free` means the text is larger than the box: -20 centred gives -10, an equal
// overflow on both sides.
float Offset(float free, int third) {
    return third == 0 ? 0.0f : third == 1 ? free * 0.5f : free;
}

}  // namespace

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextLayoutSettings& settings,
                      const TextMetrics& metrics) {
    TextLayout out;
    out.lineHeight = metrics.LineHeight(settings.fontSize);
    if (runs.empty()) return out;

    std::vector<std::vector<Chunk>> paragraphs(1);
    for (const TextRun& run : runs) {
        // The flag breaks before the run's own text.
        if (run.newline) paragraphs.emplace_back();
        SplitIntoChunks(run, paragraphs.back());
    }
    LineFiller filler(settings, metrics, out.lines);
    for (const auto& p : paragraphs)
        filler.Paragraph(p);

    // Relies on the enum's row-by-row order: MiddleRight is 5, so column 2 and row 1.
    int index = static_cast<int>(settings.alignment);
    int column = index % 3, row = index / 3;
    for (const TextLine& line : out.lines)
        out.size.x = std::max(out.size.x, line.width);
    out.size.y = out.lineHeight * static_cast<float>(out.lines.size());
    float top = Offset(settings.box.y - out.size.y, row);
    for (size_t i = 0; i < out.lines.size(); ++i) {
        TextLine& line = out.lines[i];
        float left = Offset(settings.box.x - line.width, column);
        for (PlacedRun& run : line.runs) {
            run.position.x += left;
            run.position.y = top + out.lineHeight * static_cast<float>(i);
        }
    }
    return out;
}

}  // namespace fl
