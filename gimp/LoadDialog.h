#pragma once
// The question an interactive open asks of a file with mip levels.

enum class LevelsAnswer { LevelZero, AllLevels, Cancel };

// Starts from the last answer given (level 0 alone the first time) and remembers this one.
LevelsAnswer AskForLevels(unsigned levelCount);
