#include "hud/LevelMap.h"

#include <algorithm>

#include "levels/LevelProgressManager.h"
#include "levels/LevelResults.h"
#include "levels/MainMenu.h"
#include "platform/core/Engine.h"
#include "platform/core/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/TextMetrics.h"

namespace fl {
namespace {

// The cast is unchecked, so pass only UI objects, whose transform is a RectTransform.
RectTransform& Rect(GameObject& go) {
    return static_cast<RectTransform&>(go.transform());
}

Label& AddLabel(Engine& engine, GameObject& parent, const char* name, glm::vec2 at, glm::vec2 size,
                float font, bool bold) {
    GameObject* go = CreateUiObject(engine, name, &parent.transform());
    Rect(*go).SetAnchoredPosition(at);
    Rect(*go).SetSizeDelta(size);
    auto* label = go->AddComponent<Label>();
    label->SetFontSize(font);
    label->SetBold(bold);
    label->SetAlignment(TextAlignment::MiddleCenter);
    label->SetWrap(false);
    // Lets a tap on the text reach the tile's button.
    label->SetRaycastTarget(false);
    label->SetColor({0.12f, 0.12f, 0.18f, 1.0f});
    return *label;
}

template <class T>
T* Child(GameObject& parent, const std::string& path) {
    // A slash in the path goes down a level, as in "Stars/Star2". A missing child and a missing
    // component both give null, which callers test.
    Transform* t = parent.transform().Find(path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

}  // namespace

void LevelMap::Describe(TypeBuilder<LevelMap>& t) {
    t.Field("levelNames", &LevelMap::levelNames);
    t.Field("movesLevels", &LevelMap::movesLevels);
    t.Field("menu", &LevelMap::menu);
    t.Field("tileSize", &LevelMap::tileSize);
    t.Field("spacing", &LevelMap::spacing);
    t.Field("openColor", &LevelMap::openColor);
    t.Field("lockedColor", &LevelMap::lockedColor);
    t.Field("starColor", &LevelMap::starColor);
    t.Field("emptyStarColor", &LevelMap::emptyStarColor);
}

int LevelMap::OpenUpTo() {
    // With nothing won, Furthest is 0 and level 1 is open. Once the last level is won the sum
    // would pass LevelCount, so it is capped.
    return std::min(LevelResults::Furthest() + 1, LevelResults::LevelCount);
}

void LevelMap::Awake() {
    Build();
}

void LevelMap::OnEnable() {
    Refresh();
}

GameObject* LevelMap::Tile(int level) const {
    // Levels count from 1 and tiles_ from 0; a number outside the grid gives null.
    if (level < 1 || level > static_cast<int>(tiles_.size())) return nullptr;
    return tiles_[static_cast<size_t>(level - 1)].get();
}

// Two columns of five, Level 1 top left, centred on this object.
void LevelMap::Build() {
    Engine& e = engine();
    Ref<LevelMap> self(this);
    for (int level = 1; level <= LevelResults::LevelCount; ++level) {
        // Level 4 has col 1 and row 1, so it sits at +0.5 spacing.x and +1 spacing.y; level 9 has
        // col 0 and row 4, at -0.5 and -2.
        int col = (level - 1) % 2, row = (level - 1) / 2;
        GameObject* tile = CreateUiObject(e, "Level" + ToText(level), &transform());
        Rect(*tile).SetAnchoredPosition(
            {(static_cast<float>(col) - 0.5f) * spacing.x, (2.0f - static_cast<float>(row)) * spacing.y});
        Rect(*tile).SetSizeDelta(tileSize);
        auto* back = tile->AddComponent<Image>();
        back->SetSprite("rounded");
        back->SetType(Image::Type::Sliced);
        back->SetSliceSize(44.0f);
        tile->AddComponent<Shadow>()->offset = {0.0f, -8.0f};
        auto* button = tile->AddComponent<Button>();
        // Level 1 is FirstLevelIndex itself and level 3 is two past it, so the level scenes must
        // be numbered in one unbroken run.
        const int scene = level + LevelProgressManager::FirstLevelIndex - 1;
        // The menu is looked up at the click, so one assigned after Build still works.
        button->onClick().AddListener([self, scene] {
            if (self && self->menu) self->menu->PlayLevel(scene);
        });
        // Positions and heights are shares of the tile: the title spans 0.21h to 0.47h, the stars
        // -0.19h to 0.11h and the best line -0.44h to -0.24h, so they do not overlap. Font sizes
        // are fixed and do not follow tileSize.
        const float w = tileSize.x, h = tileSize.y;
        AddLabel(e, *tile, "Title", {0.0f, 0.34f * h}, {w - 30.0f, 0.26f * h}, 38.0f, true);
        GameObject* stars = CreateUiObject(e, "Stars", &tile->transform());
        Rect(*stars).SetAnchoredPosition({0.0f, -0.04f * h});
        Rect(*stars).SetSizeDelta({w, 0.3f * h});
        for (int i = 0; i < 3; ++i) {
            GameObject* star = CreateUiObject(e, "Star" + ToText(i + 1), &stars->transform());
            // Offsets of -0.2w, 0 and +0.2w, which centres the middle star.
            Rect(*star).SetAnchoredPosition({(static_cast<float>(i) - 1.0f) * 0.2f * w, 0.0f});
            Rect(*star).SetSizeDelta(glm::vec2(0.28f * h));
            auto* image = star->AddComponent<Image>();
            image->SetSprite("star");
            image->SetRaycastTarget(false);
        }
        AddLabel(e, *tile, "Best", {0.0f, -0.34f * h}, {w - 30.0f, 0.2f * h}, 30.0f, false);
        tiles_.emplace_back(tile);
    }
}

namespace {

// The title's font size, down from 38, so that the whole name sits on one line in its tile. The window's
// bold face runs up to a tenth wider than the layout estimate, so the estimate is given that margin.
void FitTitle(Label& title, const std::string& text) {
    constexpr float kLargest = 38.0f, kBoldMargin = 1.12f;
    float width = EstimatedTextMetrics().Advance(text, kLargest, true) * kBoldMargin;
    float room = title.rectTransform() ? title.rectTransform()->rect().width() : width;
    title.SetFontSize(width > room && width > 0.0f ? kLargest * room / width : kLargest);
    title.SetText(text);
}

}  // namespace

void LevelMap::Refresh() {
    const int openUpTo = OpenUpTo();
    for (int level = 1; level <= static_cast<int>(tiles_.size()); ++level) {
        GameObject* tile = Tile(level);
        if (!tile) continue;
        const bool open = level <= openUpTo;
        const size_t i = static_cast<size_t>(level - 1);
        LevelRecord record = LevelResults::Read(level);
        std::string name = i < levelNames.size() ? levelNames[i] : "";
        if (auto* back = tile->GetComponent<Image>()) back->SetColor(open ? openColor : lockedColor);
        if (auto* button = tile->GetComponent<Button>()) button->SetInteractable(open);
        if (Label* title = Child<Label>(*tile, "Title")) FitTitle(*title, ToText(level) + ". " + name);
        for (int s = 1; s <= 3; ++s)
            if (Image* star = Child<Image>(*tile, "Stars/Star" + ToText(s)))
                star->SetColor(open && s <= record.stars ? starColor : emptyStarColor);
        std::string best = "Locked";
        if (open) {
            bool timed = std::find(movesLevels.begin(), movesLevels.end(), level) == movesLevels.end();
            if (timed && record.bestSeconds)
                best = "Best: " + ToText(*record.bestSeconds) + " s";
            else if (!timed && record.bestMoves)
                best = "Best: " + ToText(*record.bestMoves) + " moves left";
            else
                best = record.stars > 0 ? "" : "Not won yet";
        }
        if (Label* label = Child<Label>(*tile, "Best")) label->SetText(best);
    }
}

}  // namespace fl
