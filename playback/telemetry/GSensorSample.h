#pragma once
// One G-sensor reading: acceleration on three axes in g. The recorders store raw signed
// integers in 1/256 g.

struct GSensorSample {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    GSensorSample() = default;
    GSensorSample(float xg, float yg, float zg) : x(xg), y(yg), z(zg) {}
};
