#pragma once
// The runtime's pseudo-random numbers: one process-wide seed advanced by a
// linear congruential step, as the class library's runtime does. Not for
// anything that must not be guessed.

#include <cstdint>

// Seeds the generator from the clock.
void Randomize();
uint32_t RandSeed();
void SetRandSeed(uint32_t Seed);
// A number from 0 to Range - 1; 0 when Range is not above 0.
int Random(int Range);
