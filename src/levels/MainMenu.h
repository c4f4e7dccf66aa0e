#pragma once
// MainMenu: the menu scene's Play (the level the player is due to play) and Exit.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Button;

class MainMenu : public Component {
  public:
    static void Describe(TypeBuilder<MainMenu>& t);

    // The menu's buttons, bound to PlayGame and ExitGame when the menu starts (scene data cannot name an
    // operation, so the designer names the buttons instead). Either may be left unset.
    Ref<Button> playButton;
    Ref<Button> exitButton;

    void PlayGame();
    void ExitGame();

    void Start() override;
};

}  // namespace fl
