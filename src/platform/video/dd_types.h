/*
 * Supplies the plain data that DirectDraw-style calls exchange: signed result codes, bit flags,
 * and descriptions whose members start at zero or null. Failure codes have the top bit set, which
 * makes them negative, so a sign test tells them from DD_OK. In a surface description, dwFlags
 * says which other fields carry meaning, and its bit should be checked before a field is used.
 * Flag values repeat between groups, so a flag makes sense only in the argument or field it was
 * made for.
 */
#pragma once
// The DirectDraw vocabulary our surface stand-in speaks: result codes, flags and
// descriptions with the values and field names their callers test. One surface
// description serves where DirectDraw had two versions of it.
#include <cstdint>

namespace platform {

using HRESULT = int32_t;

// Puts a DirectDraw code under the common 0x8876 prefix: 430 (0x1AE) becomes 0x887601AE. The code
// must fit in the low 16 bits, or it would alter the prefix.
constexpr HRESULT make_dd_result(uint32_t code) { return static_cast<HRESULT>(0x88760000u | code); }
// Tests only the sign, so a positive code counts as success, as DD_OK does.
constexpr bool dd_failed(HRESULT hr) { return hr < 0; }

inline constexpr HRESULT DD_OK = 0;
// These four share their values with COM's E_FAIL, E_NOTIMPL, E_OUTOFMEMORY and E_INVALIDARG, so
// they are written whole and not built with make_dd_result.
inline constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT DDERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DDERR_INVALIDMODE = make_dd_result(120);
inline constexpr HRESULT DDERR_INVALIDOBJECT = make_dd_result(130);
inline constexpr HRESULT DDERR_INVALIDPIXELFORMAT = make_dd_result(145);
inline constexpr HRESULT DDERR_INVALIDRECT = make_dd_result(150);
inline constexpr HRESULT DDERR_NOEXCLUSIVEMODE = make_dd_result(225);
inline constexpr HRESULT DDERR_SURFACEBUSY = make_dd_result(430);
inline constexpr HRESULT DDERR_SURFACELOST = make_dd_result(450);
inline constexpr HRESULT DDERR_NOTFLIPPABLE = make_dd_result(582);
inline constexpr HRESULT DDERR_NOTLOCKED = make_dd_result(584);

// The symbolic name of a result code above, or the code in lower-case hex.
const char* dd_result_name(HRESULT hr);

// Lock flags.
inline constexpr uint32_t DDLOCK_WAIT = 0x00000001;
inline constexpr uint32_t DDLOCK_READONLY = 0x00000010;
inline constexpr uint32_t DDLOCK_WRITEONLY = 0x00000020;
// Blt flags.
inline constexpr uint32_t DDBLT_KEYSRC = 0x00008000;
inline constexpr uint32_t DDBLT_WAIT = 0x01000000;
// Flip flags.
inline constexpr uint32_t DDFLIP_WAIT = 0x00000001;
// Colour-key kinds.
inline constexpr uint32_t DDCKEY_SRCBLT = 0x00000008;
// Cooperative levels.
inline constexpr uint32_t DDSCL_FULLSCREEN = 0x00000001;
inline constexpr uint32_t DDSCL_NORMAL = 0x00000008;
inline constexpr uint32_t DDSCL_EXCLUSIVE = 0x00000010;
// Which description fields are valid.
inline constexpr uint32_t DDSD_CAPS = 0x00000001;
inline constexpr uint32_t DDSD_HEIGHT = 0x00000002;
inline constexpr uint32_t DDSD_WIDTH = 0x00000004;
inline constexpr uint32_t DDSD_PITCH = 0x00000008;
inline constexpr uint32_t DDSD_BACKBUFFERCOUNT = 0x00000020;
inline constexpr uint32_t DDSD_LPSURFACE = 0x00000800;
inline constexpr uint32_t DDSD_PIXELFORMAT = 0x00001000;
inline constexpr uint32_t DDSD_CKSRCBLT = 0x00010000;
// Surface capabilities.
inline constexpr uint32_t DDSCAPS_BACKBUFFER = 0x00000004;
inline constexpr uint32_t DDSCAPS_COMPLEX = 0x00000008;
inline constexpr uint32_t DDSCAPS_FLIP = 0x00000010;
inline constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 0x00000040;
inline constexpr uint32_t DDSCAPS_PRIMARYSURFACE = 0x00000200;
inline constexpr uint32_t DDSCAPS_SYSTEMMEMORY = 0x00000800;
inline constexpr uint32_t DDSCAPS_3DDEVICE = 0x00002000;
inline constexpr uint32_t DDSCAPS_VIDEOMEMORY = 0x00004000;
// Pixel-format flags.
inline constexpr uint32_t DDPF_RGB = 0x00000040;

struct RECT {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct DDPIXELFORMAT {
    uint32_t dwFlags = 0;
    uint32_t dwRGBBitCount = 0;
    uint32_t dwRBitMask = 0, dwGBitMask = 0, dwBBitMask = 0;
    uint32_t dwRGBAlphaBitMask = 0;
};

// A range of raw pixel values, both ends included; a single colour has the same value in both.
struct DDCOLORKEY {
    uint32_t dwColorSpaceLowValue = 0;
    uint32_t dwColorSpaceHighValue = 0;
};

struct DDSCAPS {
    uint32_t dwCaps = 0;
};

// A field that is filled in needs its DDSD_ bit in dwFlags: CreateSurface takes the caps as zero
// without DDSD_CAPS, and refuses a surface other than the primary unless both DDSD_WIDTH and
// DDSD_HEIGHT are set.
struct DDSURFACEDESC {
    uint32_t dwFlags = 0;
    uint32_t dwHeight = 0;
    uint32_t dwWidth = 0;
    int32_t lPitch = 0;
    uint32_t dwBackBufferCount = 0;
    void* lpSurface = nullptr;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};

} // namespace platform
