#pragma once
// LevelMap: the menu's list of the ten levels, each a tile with its number, name, stars and best result from
// stored settings, refreshed each time the map opens. Levels up to one past the furthest won are open; a
// later one is locked and cannot be pressed. Opening a level goes through the menu's Play (MainMenu).
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class MainMenu;

class LevelMap : public Component {
  public:
    static void Describe(TypeBuilder<LevelMap>& t);

    // The levels' names, Level 1 first (each level scene's levelName).
    std::vector<std::string> levelNames;
    // The levels whose stars count the moves left (their best is shown as moves); the others count time.
    std::vector<int> movesLevels;
    Ref<MainMenu> menu;
    glm::vec2 tileSize{440.0f, 230.0f};
    glm::vec2 spacing{470.0f, 262.0f};
    glm::vec4 openColor{0.99f, 0.96f, 0.89f, 1.0f};
    glm::vec4 lockedColor{0.55f, 0.58f, 0.66f, 1.0f};
    glm::vec4 starColor{1.0f, 0.8f, 0.16f, 1.0f};
    glm::vec4 emptyStarColor{0.78f, 0.76f, 0.72f, 1.0f};

    void Awake() override;
    void OnEnable() override;

    // The highest level number that can be opened.
    static int OpenUpTo();
    // The tile of level n (1 to 10), or none.
    GameObject* Tile(int level) const;
    void Refresh();

  private:
    void Build();

    std::vector<Ref<GameObject>> tiles_;
};

}  // namespace fl
