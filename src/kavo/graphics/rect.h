#pragma once

namespace Kavo {

// An integer rectangle covering x .. x + width - 1 and y .. y + height - 1.
class Rect {
public:
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;

    Rect() = default;
    Rect(int x, int y, int width, int height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

    // A negative width or height gives (0, 0, 0, 0); touching rectangles give a zero-sized result at the edge.
    Rect Intersection(const Rect& other) const;
    // Strict on every edge: touching rectangles do not intersect.
    bool Intersects(const Rect& other) const;
    // The bounding rectangle; empty rectangles are not special.
    Rect Union(const Rect& other) const;
    // Left and top edges inside, right and bottom edges outside.
    bool Contains(int x, int y) const { return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight; }

    bool operator==(const Rect& other) const = default;
};

// The same rectangle in doubles.
class FRect {
public:
    double mX = 0;
    double mY = 0;
    double mWidth = 0;
    double mHeight = 0;

    FRect() = default;
    FRect(double x, double y, double width, double height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

    FRect Intersection(const FRect& other) const;

    bool operator==(const FRect& other) const = default;
};

} // namespace Kavo
