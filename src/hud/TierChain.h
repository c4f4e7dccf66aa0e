#pragma once
// TierChain: the row of tiers from the smallest launchable piece up to the win piece (Stone > Hut > ... >
// Castle) on the objective panel, so a new player sees what to build. The chain is read from the level, not
// written down: the launchable pieces (the level's LevelBallPrefabs, else the slingshot's queue) and each
// piece's nextPrefab, from the launchable piece with the longest chain. Each tier is a chip with its name
// under it: the piece's picture (TierIconSprite, drawn from the piece by tools/tier_icons) on a disc pale in
// the piece's own colour (what most of it shows, saturated colours first); without the picture, a disc in
// that colour. The last, the goal, is larger and ringed. Built once, at Start, under this object, centred in
// its rectangle and shrunk to fit its width.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

struct Tier {
    std::string name;
    glm::vec4 color{1.0f};
};

// The sprite of a tier's picture: "tier_" and the name in lower case, spaces as '_' (tier_castle).
std::string TierIconSprite(const std::string& tierName);

// The tiers from the launchable piece with the longest chain, following nextPrefab; a loop ends the chain.
std::vector<Tier> ReadTierChain(const std::vector<Ref<GameObject>>& launchable);

class TierChain : public Component {
  public:
    static void Describe(TypeBuilder<TierChain>& t);

    float chipSize = 96.0f;  // units; the goal's chip is goalScale times larger
    float goalScale = 1.25f;
    float gap = 44.0f;  // between chips, where the arrow sits
    float nameSize = 28.0f;
    glm::vec4 textColor{0.12f, 0.12f, 0.18f, 1.0f};
    glm::vec4 goalRingColor{1.0f, 0.78f, 0.2f, 1.0f};

    void Start() override;

    const std::vector<Tier>& tiers() const { return tiers_; }

  private:
    void Build();

    std::vector<Tier> tiers_;
};

}  // namespace fl
