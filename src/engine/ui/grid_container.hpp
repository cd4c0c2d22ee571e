#pragma once
#include <vector>

#include "engine/ui/control.hpp"

namespace engine {

// Rows of `columns` cells; each column is as wide as its widest cell, each row as tall
// as its tallest; expanding columns and rows share the rest.
class GridContainer : public Control {
public:
    explicit GridContainer(int columns = 2, float h_sep = 4, float v_sep = 4);
    int columns;
    float h_separation, v_separation;
    Vec2 content_minimum_size() const override;
    void arrange() override;

private:
    void measure(std::vector<float>& cols, std::vector<float>& rows) const;
};

}  // namespace engine
