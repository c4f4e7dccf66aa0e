#include "hud/DangerHint.h"

#include "flow/GameManager.h"
#include "platform/store/Prefs.h"

namespace fl {

void DangerHint::Describe(TypeBuilder<DangerHint>& t) {
    t.Field("line", &DangerHint::line);
}

void DangerHint::Start() {
    done_ = Prefs::GetInt(DoneKey, 0) != 0;
    if (line) line->SetActive(false);
}

void DangerHint::Update() {
    const bool counting = GameManager::Instance && GameManager::Instance->IsCountdownRunning();
    if (showing_ && !counting) {
        showing_ = false;
        if (line) line->SetActive(false);
    }
    if (done_ || !counting) return;
    // Stored as it shows: a player who quits mid-countdown has still read it.
    done_ = true;
    showing_ = true;
    Prefs::SetInt(DoneKey, 1);
    Prefs::Save();
    if (line) line->SetActive(true);
}

}  // namespace fl
