// The replay script of the headless back end: parsed whole, then applied one
// action per idle step.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

enum class ActionKind { Move, Press, Release, Key, Wait, Shot, Screen };

struct ScriptAction {
    ActionKind kind;
    int x = 0, y = 0;     // Move: the target
    int value = 0;        // Press, Release: button bit; Key: character; Wait: steps
    std::string path;     // Shot, Screen: absolute file name
};

// Appends the actions of text to actions; 1 with "line N: reason" in *error
// (and actions untouched) when a line is bad.
int parseScript(const std::string& text, const std::string& baseDirectory,
                std::deque<ScriptAction>* actions, std::string* error);
