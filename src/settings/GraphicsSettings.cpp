/*
 * Reads, stores and cycles the graphics choice. The table's index is the stored number, so
 * reordering its entries would change the meaning of settings already saved.
 */
#include "settings/GraphicsSettings.h"

#include <iterator>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/render/RenderService.h"
#include "platform/store/Prefs.h"

namespace fl {
namespace {

// The stored numbers, in order.
constexpr QualityChoice kByNumber[] = {QualityChoice::Auto, QualityChoice::High, QualityChoice::Low};

}  // namespace

QualityChoice GraphicsSettings::Quality() {
    const int stored = Prefs::GetInt(QualityKey, 0);
    // Checked before indexing, since the number comes from storage: 2 gives Low, while 3 or -1
    // falls through to the warning.
    if (stored >= 0 && stored < static_cast<int>(std::size(kByNumber))) return kByNumber[stored];
    Log::Warning(std::string("Stored setting ") + QualityKey + " is " + ToText(stored) +
                 ", not 0, 1 or 2; it is read as 0 (Auto).");
    return QualityChoice::Auto;
}

void GraphicsSettings::SetQuality(Engine& engine, QualityChoice choice) {
    int number = 0;
    // The search has no end check, so every QualityChoice value passed in must have an entry in
    // kByNumber.
    while (kByNumber[number] != choice)
        ++number;
    Prefs::SetInt(QualityKey, number);
    Prefs::Save();
    if (RenderService* render = engine.GetService<RenderService>()) render->SetQualityChoice(choice);
}

QualityChoice GraphicsSettings::Next(QualityChoice choice) {
    switch (choice) {
        case QualityChoice::Auto:
            return QualityChoice::High;
        case QualityChoice::High:
            return QualityChoice::Low;
        case QualityChoice::Low:
            break;
    }
    return QualityChoice::Auto;
}

}  // namespace fl
