#include "levels/SplashLoader.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"

namespace fl {

void SplashLoader::Describe(TypeBuilder<SplashLoader>& t) {
    // Operations scene data may bind to buttons.
    t.Method("LoadScene_MM", &SplashLoader::LoadScene_MM);
    t.Method("LoadScene_Scene", &SplashLoader::LoadScene_Scene);
    t.Field("SceneLoading", &SplashLoader::SceneLoading);
    t.Field("fillImage", &SplashLoader::fillImage);
    t.Field("timeToLoad", &SplashLoader::timeToLoad);
    t.Field("splashScreen", &SplashLoader::splashScreen);
}

void SplashLoader::Start() {
    if (!splashScreen) return;
    Log::Info("SPL");
    LoadScene_MM();
}

void SplashLoader::LoadScene_MM() {
    FillThen(1, true);
}

void SplashLoader::LoadScene_Scene(int index) {
    if (SceneLoading) SceneLoading->SetActive(true);
    FillThen(index, false);
}

void SplashLoader::FillThen(int sceneIndex, bool logDone) {
    auto done = [sceneIndex, logDone] {
        if (logDone) Log::Info("SPL1");
        SceneManager::LoadSceneOrLog(sceneIndex);
    };
    if (!fillImage) {
        // No bar to fill: wait the same time, so the splash still shows for as long as designed.
        InvokeCall(done, timeToLoad);
        return;
    }
    FillAmountTo(*fillImage, 1.0f, timeToLoad).OnComplete(done);
}

}  // namespace fl
