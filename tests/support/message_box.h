// Reading a message box off the headless screen: a script's steps that keep
// the screen while the box is up and then press its OK, and the check that
// the kept screen shows a given line where the box puts it.
#pragma once
#include <string>

std::string answerMessage(const std::string& file);
// The line centred on x 320, baseline 225, cell by cell against the font.
bool messageBoxShows(const std::string& file, const std::string& text);
