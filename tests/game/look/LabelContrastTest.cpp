// Every label of the menu and of the level canvas reads at 4.5:1 or better (the WCAG ratio for body text)
// against what is drawn behind it: its own backdrop plate, or the nearest image drawn before it that covers
// it (on its parent, or an earlier sibling of it or of one of its parents). A see-through plate is taken
// over whatever lies behind it in turn, and over the board (any colour, from black to white) when nothing
// does: a label straight on the board has nothing to hold its contrast and fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/support/GameWorld.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace fl::test {
namespace {

float Luminance(glm::vec3 srgb) {
    auto linear = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(srgb.r) + 0.7152f * linear(srgb.g) + 0.0722f * linear(srgb.b);
}
float Contrast(glm::vec3 a, glm::vec3 b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
glm::vec3 Over(glm::vec4 top, glm::vec3 below) {
    return glm::vec3(top) * top.a + below * (1.0f - top.a);
}

bool Covers(const Transform& back, const Transform& front) {
    auto* b = dynamic_cast<const RectTransform*>(&back);
    auto* f = dynamic_cast<const RectTransform*>(&front);
    if (!b || !f) return false;
    std::array<glm::vec3, 4> bc = b->GetWorldCorners(), fc = f->GetWorldCorners();
    glm::vec2 middle = 0.5f * (glm::vec2(fc[0]) + glm::vec2(fc[2]));
    return middle.x >= bc[0].x && middle.x <= bc[2].x && middle.y >= bc[0].y && middle.y <= bc[2].y;
}

// The images behind `label`'s object, nearest first, as they are laid out in the tree (shown or not: a
// panel that is hidden now is shown at another time).
std::vector<const Image*> ImagesBehind(const Label& label) {
    std::vector<const Image*> found;
    auto consider = [&](const Transform& t) {
        auto* image = t.gameObject().GetComponent<Image>();
        if (image && image->color().a > 0.0f && Covers(t, label.transform())) found.push_back(image);
    };
    for (const Transform* t = &label.transform(); t->parent(); t = t->parent()) {
        const std::vector<Transform*>& siblings = t->parent()->children();
        auto self = std::find(siblings.begin(), siblings.end(), t);
        for (auto it = std::make_reverse_iterator(self); it != siblings.rend(); ++it)
            consider(**it);
        consider(*t->parent());
    }
    return found;
}

// The worst contrast of the label's text colours against the colour behind it, taken over black and over
// white where what is behind is see-through all the way down to the board.
float WorstContrast(const Label& label) {
    std::vector<glm::vec4> layers;  // nearest first
    if (label.backdrop.a > 0.0f) layers.push_back(label.backdrop);
    for (const Image* image : ImagesBehind(label)) {
        layers.push_back(image->color());
        if (image->color().a >= 0.99f) break;
    }
    std::vector<glm::vec4> inks = {label.color()};  // an empty label is filled later in its own colour
    for (const TextRun& run : label.runs())
        if (!run.text.empty()) inks.push_back(run.colour);
    float worst = 1e9f;
    for (glm::vec3 board : {glm::vec3(0.0f), glm::vec3(1.0f)}) {
        glm::vec3 behind = board;
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            behind = Over(*it, behind);
        for (const glm::vec4& ink : inks)
            worst = std::min(worst, Contrast(Over(ink, behind), behind));
    }
    return worst;
}

std::string PathOf(const Transform& t) {
    return t.parent() ? PathOf(*t.parent()) + "/" + t.gameObject().name() : t.gameObject().name();
}

TEST(LabelContrast, EveryLabelOfTheMenuAndTheLevelReadsAgainstWhatIsBehindIt) {
    for (int scene : {1, 2}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        GameWorld world;
        ASSERT_TRUE(world.LoadScene(scene));
        std::vector<Label*> labels = world.FindComponents<Label>(true);
        ASSERT_FALSE(labels.empty());
        for (const Label* label : labels) {
            float ratio = WorstContrast(*label);
            EXPECT_GE(ratio, 4.5f) << PathOf(label->transform()) << " \"" << label->plainText() << "\"";
        }
    }
}

}  // namespace
}  // namespace fl::test
