// The help as written for people: each option with the value it takes in
// words ("SECONDS", "8|16"), not the parser's type notation, and an option
// group described by its own text alone.
#pragma once

#include <CLI/CLI.hpp>

class HelpFormatter : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* option) const override;
    std::string make_description(const CLI::App* app) const override;
};
