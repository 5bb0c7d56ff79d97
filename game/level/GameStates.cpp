/*
 * Turns a level outcome into text; an unlisted value such as 7 gives "7".
 */
#include "game/level/GameStates.h"

std::string GameStatesName(GameStates state) {
    switch (state) {
        case GameStates::Win:
            return "Win";
        case GameStates::Lose:
            return "Lose";
    }
    return std::to_string(static_cast<int>(state));
}
