#pragma once
// The command line as the program reads it: every parameter in order, a flag
// ("-x") without its leading '-'. Only these parameters decide the start path.

#include <string>
#include <vector>

namespace tarnok {

class CQOVCommandLineInfo {
public:
    std::vector<std::u16string> parameters;

    virtual ~CQOVCommandLineInfo() = default;
    virtual void ParseParam(const std::u16string& param, bool isFlag, bool isLast);
    // Parses argv[1..argc-1] (UTF-8).
    void ParseCommandLine(int argc, const char* const* argv);
    // Whether parameter index equals word without regard to ASCII letter case.
    bool ParamIs(size_t index, const char16_t* word) const;
};

}  // namespace tarnok
