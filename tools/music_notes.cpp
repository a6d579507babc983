// Equal temperament on the chip's 2 MHz clock.
#include "tools/music_notes.h"

#include <cmath>
#include <sstream>

// Turns note names into semitone numbers with a table indexed by letter, and those numbers into
// chip periods by way of their frequency, rounded to the nearest integer. parseNotes splits its
// text at white space and passes the part before each colon to noteNumber.
int noteNumber(const std::string& name) {
    if (name == "r") return kRest;
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int note = kSemitone[name[0] - 'A'];
    size_t octave = 1;
    if (name[1] == '#' || name[1] == 'b') {
        note += name[1] == '#' ? 1 : -1;
        octave = 2;
    }
    // "A4" gives 9 + 12 * 5 = 69, "Bb3" gives 10 + 12 * 4 = 58.
    return note + 12 * (std::stoi(name.substr(octave)) + 1);
}

namespace {

double frequency(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

}  // namespace

int tonePeriod(int note) {
    return static_cast<int>(std::lround(2000000.0 / (16.0 * frequency(note))));
}

int envelopePeriod(int note) {
    return static_cast<int>(std::lround(2000000.0 / (256.0 * frequency(note))));
}

std::vector<NoteEvent> parseNotes(const std::string& text) {
    std::vector<NoteEvent> events;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        const size_t colon = token.find(':');
        events.push_back({noteNumber(token.substr(0, colon)), std::stoi(token.substr(colon + 1))});
    }
    return events;
}
