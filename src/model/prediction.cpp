#include "model/prediction.h"

namespace gmimp {

Prediction predict_intensity(const CoefficientTable&, int, float, float, const Code&,
                             const Code&, const Code&) {
  return {0.0f, 0.0f};
}

OutputValues output_values(Prediction) { return {1.0f, 1.0f, 1.0f}; }

void distance_grid(float, float, std::span<float> grid) {
  for (float& R : grid) R = 1.0f;
}

}  // namespace gmimp
