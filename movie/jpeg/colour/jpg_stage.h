// Staging of one component's samples for the generic and reduced-size
// output paths: up-sampled into an 8-bit area as large as the MCU, then
// stored into that component's byte of every DIB pixel.
#pragma once

#include <cstdint>

#include "movie/jpeg/decode/jpg_decode.h"

constexpr std::int32_t kJpgStagePitch = 32;

struct JpgStage {
  std::uint8_t bytes[kJpgStagePitch * kJpgStagePitch];
};

// One component of an MCU as the MCU buffer holds it.
struct JpgStageComponent {
  std::int32_t index;          // frame component index
  const std::int16_t* blocks;  // its first block in the MCU buffer
  std::int32_t across, down;   // its blocks in the MCU (1 x 1 for a single-block MCU)
  std::int32_t fx, fy;         // replication factors
  std::int32_t size;           // valid samples per block side (8, 4, 2 or 1)
  std::int32_t offset;         // its first block's index within the MCU (for the row ring)
};

// Each sample written fx times across and fy times down, blocks placed by
// their position in the component's block grid.
void Jpg_StageReplicate(const JpgStageComponent& c, JpgStage* stage);
// Horizontal interpolation (fx = 2) of one component with its left and
// right neighbours from the current row of the ring.
void Jpg_StageInterpolateH(const JpgStageComponent& c, const std::int16_t* left, const std::int16_t* right,
                           JpgStage* stage);
// Two-dimensional interpolation (fx = fy = 2) of a one-block component with
// its eight neighbours from the three ring rows; rows[r][s] is slot c + s of
// ring row r (s = 0, 1, 2) at the component's block.
void Jpg_StageInterpolate2D(const JpgStageComponent& c, const std::int16_t* const rows[3][3], JpgStage* stage);

// Where the ring slots of the MCU being output lie, when the delay filled
// them: false when no interpolation applies.
bool Jpg_RingSlots(const JPG_STATE* state, std::uint32_t x, std::int32_t blocksPerSlot, std::int32_t d,
                   const std::int16_t* slots[3][3]);
