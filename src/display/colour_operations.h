// Whole-table operations on colour tables (256 x red, green, blue, full
// range): what the threshold and palette windows show and apply, and what
// velk-batch gives for the same choices.
#pragma once
#include <cstdint>

constexpr int COLOUR_COMPONENTS = 3;   // red, green, blue

// The two-level table of base at one level a component: a component is full
// (255) where base's lies strictly above its level, else 0.
void makeThresholdTable(const uint8_t* base, const int16_t levels[COLOUR_COMPONENTS], uint8_t* table);
// The table an image of that colour kind shows: the spectrum for
// COLOURS_SPECTRUM, a copy of own for COLOURS_OWN, else the grey ramp.
void makeTableOfKind(int16_t kind, const uint8_t* own, uint8_t* table);
// Reverses entries 1..254; the interface's black 0 and white 255 stay.
void invertColourTable(uint8_t* table);
// One step of rotation: entry k takes entry k + 1 for k = 1..253 and 254
// takes the former 1; 0 and 255 stay.
void rotateColourTable(uint8_t* table);
