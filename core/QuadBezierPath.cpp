#include "core/QuadBezierPath.h"

#include <cmath>

namespace tarnok {

namespace {
constexpr int kMaxNewtonSteps = 64;
constexpr int kChordSteps = 256;
}  // namespace

bool QuadBezierPath::IsDegenerate() const {
    if (!(a > 1e-9) || !(c > 1e-9)) return true;
    // Control point on the line through the ends: b^2 = 4ac and the closed form
    // takes the log of zero.
    double k = b * b - 4 * a * c;
    return std::fabs(k) <= 1e-9 * (b * b + 4 * a * c);
}

double QuadBezierPath::LengthAt(double t) const {
    if (IsDegenerate()) {
        // Polyline length along the curve, in bounded steps.
        int steps = kChordSteps;
        double len = 0;
        Point prev = p0;
        for (int i = 1; i <= steps; ++i) {
            double u = t * i / steps;
            Point p{(1 - u) * (1 - u) * p0.x + 2 * u * (1 - u) * p1.x + u * u * p2.x,
                    (1 - u) * (1 - u) * p0.y + 2 * u * (1 - u) * p1.y + u * u * p2.y};
            len += std::hypot(p.x - prev.x, p.y - prev.y);
            prev = p;
        }
        return len;
    }
    double q = a * t * t + b * t + c;
    double sq = std::sqrt(q);
    double sa = std::sqrt(a);
    double sc = std::sqrt(c);
    double k = b * b - 4 * a * c;
    return ((std::log(2 * sa * sc + b) - std::log(2 * a * t + b + 2 * sa * sq)) * k +
            ((sq - sc) * b + 2 * a * t * sq) * 2 * sa) /
           (8 * std::pow(a, 1.5));
}

double QuadBezierPath::ParamAtLength(double t0, double s) const {
    if (IsDegenerate()) {
        // Bisection on the monotone polyline length; bounded.
        double lo = 0, hi = 1;
        for (int i = 0; i < 40; ++i) {
            double mid = (lo + hi) / 2;
            if (LengthAt(mid) < s) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        return (lo + hi) / 2;
    }
    double t = t0;
    for (int i = 0; i < kMaxNewtonSteps; ++i) {
        double speed = std::sqrt(a * t * t + b * t + c);
        if (!(speed > 0)) break;
        double next = t - (LengthAt(t) - s) / speed;
        if (!std::isfinite(next)) break;
        double change = std::fabs(t - next);
        t = next;
        if (change < 1e-6) break;
    }
    return t;
}

void QuadBezierPath::Sample(Point P0, Point P1, Point P2, int count) {
    p0 = P0;
    p1 = P1;
    p2 = P2;
    n = count;
    points.clear();
    angles.clear();
    length = 0;
    if (n < 1) return;
    // Integer vectors, components truncated toward zero, as the renderers share.
    long long ax = static_cast<long long>(P0.x - 2 * P1.x + P2.x);
    long long ay = static_cast<long long>(P0.y - 2 * P1.y + P2.y);
    long long bx = static_cast<long long>(2 * (P1.x - P0.x));
    long long by = static_cast<long long>(2 * (P1.y - P0.y));
    A = Point{double(ax), double(ay)};
    B = Point{double(bx), double(by)};
    a = static_cast<double>(4 * (ax * ax + ay * ay));
    b = static_cast<double>(4 * (ax * bx + ay * by));
    c = static_cast<double>(bx * bx + by * by);
    length = LengthAt(1.0);
    points.resize(n + 1);
    angles.resize(n + 1);
    for (int i = 0; i <= n; ++i) {
        double f = static_cast<double>(i) / (n + 1);
        double t = ParamAtLength(f, length * f);
        points[i] = Point{(1 - t) * (1 - t) * P0.x + 2 * t * (1 - t) * P1.x + t * t * P2.x,
                          (1 - t) * (1 - t) * P0.y + 2 * t * (1 - t) * P1.y + t * t * P2.y};
        double tx = ((1 - t) * P1.x + t * P2.x) - ((1 - t) * P0.x + t * P1.x);
        double ty = ((1 - t) * P1.y + t * P2.y) - ((1 - t) * P0.y + t * P1.y);
        if (tx == 0 && ty == 0) {
            // A collapsed curve has no tangent; follow the chord.
            tx = P2.x - P0.x;
            ty = P2.y - P0.y;
        }
        angles[i] = std::atan2(tx, ty) * 180.0 / 3.14159;
    }
}

}  // namespace tarnok
