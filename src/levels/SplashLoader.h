#pragma once
// SplashLoader: the splash scene fills its loading bar over timeToLoad seconds, then loads the main menu.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Image;

class SplashLoader : public Component {
  public:
    static void Describe(TypeBuilder<SplashLoader>& t);

    Ref<GameObject> SceneLoading;  // loading overlay, shown only by LoadScene_Scene
    Ref<Image> fillImage;          // the loading bar
    float timeToLoad = 0.8f;
    bool splashScreen = true;  // run by itself before the first frame

    // Fills the bar, then logs "SPL1" and loads scene 1.
    void LoadScene_MM();
    // Shows the overlay, fills the bar, then loads scene `index`.
    void LoadScene_Scene(int index);

    void Start() override;

  private:
    void FillThen(int sceneIndex, bool logDone);
};

}  // namespace fl
