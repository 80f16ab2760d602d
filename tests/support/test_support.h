// Shared helpers of the test programs.
#pragma once
#include <string>

// Thrown by hostCloseRequested in the test programs.
struct HostClosed {};

// A fresh empty directory under the build tree, unique to the calling test.
std::string makeTestDirectory(const std::string& name);
// Runs a shell command; its exit status.
int runCommand(const std::string& command);
