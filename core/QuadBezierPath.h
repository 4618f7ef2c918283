#pragma once
// Equal arc-length sampling of a quadratic Bezier curve with the tangent angle
// at each sample; shared by every word-art renderer.

#include <vector>

namespace tarnok {

class QuadBezierPath {
public:
    struct Point {
        double x = 0;
        double y = 0;
    };

    Point p0, p1, p2;
    Point A, B;  // integer vectors held as doubles (components truncated)
    double a = 0, b = 0, c = 0;
    int n = 0;
    double length = 0;
    std::vector<Point> points;   // n + 1 samples
    std::vector<double> angles;  // n + 1 tangent angles, degrees (right = 90)

    QuadBezierPath() = default;

    void Sample(Point P0, Point P1, Point P2, int n);
    // Arc length from 0 to t.
    double LengthAt(double t) const;
    // The parameter at which the arc length equals s, Newton's method from t0.
    double ParamAtLength(double t0, double s) const;
    // True when the curve cannot use the closed-form length (a straight or
    // collapsed curve); such curves are sampled along their chord.
    bool IsDegenerate() const;
};

}  // namespace tarnok
