#pragma once
// MainMenu: the menu scene's Play (the level the player is due to play) and Exit.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Button;
class Label;

class MainMenu : public Component {
  public:
    static void Describe(TypeBuilder<MainMenu>& t);

    // The menu's buttons, bound to PlayGame and ExitGame when the menu starts (scene data cannot name an
    // operation, so the designer names the buttons instead). Either may be left unset.
    Ref<Button> playButton;
    Ref<Button> exitButton;
    // Shows "Play - Level N", the level Play opens.
    Ref<Label> playLabel;

    void PlayGame();
    // Opens a level chosen on the level map the way Play opens the saved one: saved as the level to play,
    // then Play. Without a progress manager (nothing can be saved) the level is loaded directly.
    void PlayLevel(int sceneIndex);
    // The level number Play opens: the saved one, or 1 when the saved scene is no level.
    int PlayLevelNumber() const;
    void ExitGame();

    void Start() override;
};

}  // namespace fl
