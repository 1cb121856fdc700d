#include "kavo/app/d3d_interface.h"

#include "kavo/app/dd_interface.h"

namespace Kavo {

bool D3DInterface::Attach()
{
    mDDInterface->SetLast3DError("Direct3D is not available");
    return false;
}

void D3DInterface::NotBuilt(const char* call)
{
    mDDInterface->SetLast3DError(std::string(call) + ": Direct3D is not available");
}

void D3DInterface::FillRect(const Rect&, const Color&, int) { NotBuilt("FillRect"); }

void D3DInterface::FillPoly(const Point*, int, const Rect&, const Color&, int, int, int) { NotBuilt("FillPoly"); }

void D3DInterface::DrawLine(double, double, double, double, const Color&, int) { NotBuilt("DrawLine"); }

void D3DInterface::Blt(Image*, float, float, const Rect&, const Color&, int, bool) { NotBuilt("Blt"); }

void D3DInterface::BltMirror(Image*, float, float, const Rect&, const Color&, int, bool) { NotBuilt("BltMirror"); }

void D3DInterface::BltClipF(Image*, float, float, const Rect&, const Rect&, const Color&, int)
{
    NotBuilt("BltClipF");
}

void D3DInterface::BltTransformed(Image*, const Rect&, const Color&, int, const Rect&, const Matrix3&, bool, float,
                                  float, bool)
{
    NotBuilt("BltTransformed");
}

void D3DInterface::BltRotated(Image*, float, float, const Rect&, const Color&, int, double, float, float,
                              const Rect&)
{
    NotBuilt("BltRotated");
}

void D3DInterface::StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool, bool)
{
    NotBuilt("StretchBlt");
}

void D3DInterface::DrawTrianglesTex(const TriVertex (*)[3], int, const Color&, int, Image*, float, float, bool)
{
    NotBuilt("DrawTrianglesTex");
}

} // namespace Kavo
