/*
 * Gives tests an ordered call log: Recorder puts its tag before the name of each callback it
 * receives and appends the result to a Journal, which several recorders can share.
 */
#pragma once
// A component that writes each lifecycle call into a shared journal, so tests can check the order of calls.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fl::test {

struct Journal {
    std::vector<std::string> calls;
    void Add(const std::string& s) { calls.push_back(s); }
    bool Has(const std::string& s) const {
        for (const auto& c : calls)
            if (c == s) return true;
        return false;
    }
    // Gives the first match, or -1 if the call was never logged.
    int IndexOf(const std::string& s) const {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == s) return static_cast<int>(i);
        return -1;
    }
};

class Recorder : public Component {
  public:
    // Not owned. Calls made while it is null are dropped, and the journal must outlive the
    // component because OnDestroy logs too.
    Journal* journal = nullptr;
    std::string tag = "r";
    // While false, the per-frame callbacks stay out of the journal, so exact comparisons see
    // lifecycle calls alone.
    bool recordFrames = false;

    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override {
        if (recordFrames) Log("Update");
    }
    void FixedUpdate() override {
        if (recordFrames) Log("FixedUpdate");
    }
    void LateUpdate() override {
        if (recordFrames) Log("LateUpdate");
    }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

  private:
    void Log(const char* what) {
        if (journal) journal->Add(tag + "." + what);
    }
};

}  // namespace fl::test
