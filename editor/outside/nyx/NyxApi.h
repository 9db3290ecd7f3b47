/*
 * Declares the C interface the library and its binding share: opaque handle types, the two render
 * target values, the plain structs passed across the boundary, the host's present callback, and
 * the X-macro list of entries. Each list item gives a return type, a name, a parenthesised
 * parameter list and a matching parenthesised argument list. A user supplies X (and T) to turn the
 * items into declarations, pointer types or forwarders that pass their parameters straight on. The
 * extern "C" guard keeps C linkage when the header is read as C++, so the names match what a C
 * loader resolves.
 */
#pragma once

// The binary interface of the graphics library "ddraw_dll.so": every exported
// entry with its C signature, in the fixed table order in which the editor's
// binding resolves them. The library defines the entries from this list and
// the binding builds its table, its function-pointer slots and its
// forwarders from the same list, so the two sides cannot drift apart.
//
// Entries the editor does not use take no arguments and answer
// NYX_UNSUPPORTED: they exist because loading needs all of them, and they
// never pretend to work.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Opaque handles; none is a null pointer.
typedef struct NyxScreenObject* NyxScreen;
// In the library these handles are serial numbers cast to pointers by Library::NewHandle; they are
// looked up in maps and never dereferenced, so the object struct needs no definition.
typedef struct NyxTextureObject* NyxTexture;
// Font handles come from the same counter as texture, face and screen handles, so no two live
// handles of any kind share a value.
typedef struct NyxFontObject* NyxFont;
// A face is made from a font with a size and flags and is what the TrueType text entries draw
// with.
typedef struct NyxFaceObject* NyxFace;

// Render targets: the active screen's off-screen buffer, or none.
typedef int32_t NyxRenderTarget;
// SetRenderTarget accepts only this value or NYX_TARGET_NONE. Drawing is possible only while the
// target is this value and a screen is active.
#define NYX_TARGET_OFFSCREEN (-1)
// The initial target, and the target again after nyx_CleanUp. While it is set, draws get empty
// targets and their entries answer 0.
#define NYX_TARGET_NONE 0

// What an unused entry answers.
#define NYX_UNSUPPORTED 0

// Copied field for field into nyx::Box, whose right and bottom edges are where a width or height
// ends. SpanBox, for example, sets right to x + w.
typedef struct NyxRect {
    int32_t left, top, right, bottom;
} NyxRect;

typedef struct NyxScreenParams {
    // The library reads only width and height, each in 1..kMaxPictureSide; a screen is refused
    // otherwise.
    int32_t width, height, bitsPerPixel, reserved0, reserved1;
} NyxScreenParams;

// Filled by nyx_GetTextureInfo; it is left untouched when the handle is unknown.
typedef struct NyxTextureInfo {
    // The decoded picture's size in pixels.
    int32_t width, height;
    NyxTexture source; // usable with nyx_SetRenderSource
} NyxTextureInfo;

// The "window" a screen is created on: the host that shows finished frames.
// present() receives the off-screen buffer as 32-bit ARGB rows (stride in
// pixels); the pixels are valid only during the call.
typedef struct NyxHostWindow {
    // Called from nyx_OffscreenToFront after pending text and any pending clear are written. While
    // the screen shows a picture in place, pixels point into that picture and stride is the
    // picture's width, which can exceed width, so rows must be stepped by stride.
    void (*present)(void* context, const uint32_t* pixels, int32_t width, int32_t height,
                    int32_t stride);
    // Passed back unchanged as present's first argument. The whole struct is copied into the
    // screen when it is created, so the caller's struct need not outlive that call.
    void* context;
} NyxHostWindow;

// X(return type, name, (parameters), (arguments)) for each of the 191
// entries, in table order. NYX_ENTRIES_SPLIT hands the five entries of the
// text layer (nyx_SetFont, nyx_SetTextMode, nyx_DrawText, nyx_DrawText_Rect,
// nyx_StrLen), which the binding implements itself, to T instead of X. Only the library declares the entries as
// functions; the binding, which bears the same names for its forwarders,
// uses the list for its pointer types and never sees those declarations.
#define NYX_ENTRIES_SPLIT(X, T) \
    X(int32_t, nyx_DrawRunaMesh, (void), ()) \
    X(int32_t, nyx_GetLocalTextureList, (void), ()) \
    X(int32_t, nyx_FreeRunaMesh, (void), ()) \
    X(int32_t, nyx_LoadRunaMesh, (void), ()) \
    X(int32_t, nyx_DrawMesh, (void), ()) \
    X(int32_t, nyx_DrawIndexedTriangleListVB, (void), ()) \
    X(int32_t, nyx_DrawTriangleListVB, (void), ()) \
    X(int32_t, nyx_SetVertexBuffer_COLUV, (void), ()) \
    X(int32_t, nyx_SetIndexedVertexBuffer, (void), ()) \
    X(int32_t, nyx_IsBBoxVisible, (void), ()) \
    X(int32_t, nyx_3dLine, (void), ()) \
    X(int32_t, nyx_3dLine_COL, (void), ()) \
    X(int32_t, nyx_3dPoly, (void), ()) \
    X(int32_t, nyx_3dPoly_COL, (void), ()) \
    X(int32_t, nyx_3dPoly_COLUV, (void), ()) \
    X(int32_t, nyx_3dPoly_UV, (void), ()) \
    X(int32_t, nyx_3dPoly_indexed_dw, (void), ()) \
    X(int32_t, nyx_3dPoly_COL_indexed_dw, (void), ()) \
    X(int32_t, nyx_3dPoly_COLUV_indexed_dw, (void), ()) \
    X(int32_t, nyx_3dPoly_UV_indexed_dw, (void), ()) \
    X(int32_t, nyx_2dPoly, (void), ()) \
    X(int32_t, nyx_2dPoly_COL, (void), ()) \
    X(int32_t, nyx_2dPoly_COLUV, (void), ()) \
    X(int32_t, nyx_2dPoly_UV, (void), ()) \
    X(int32_t, nyx_2dPoly_indexed_dw, (void), ()) \
    X(int32_t, nyx_2dPoly_COL_indexed_dw, (void), ()) \
    X(int32_t, nyx_2dPoly_COLUV_indexed_dw, (void), ()) \
    X(int32_t, nyx_2dPoly_UV_indexed_dw, (void), ()) \
    X(int32_t, nyx_3dTrans_FromObject, (void), ()) \
    X(int32_t, nyx_3dTrans_LoadIdentityMatrix, (void), ()) \
    X(int32_t, nyx_3dTrans_LoadMatrix, (void), ()) \
    X(int32_t, nyx_3dTrans_SetPivotPoint, (void), ()) \
    X(int32_t, nyx_3dTrans_SetTranslation, (void), ()) \
    X(int32_t, nyx_3dTrans_SetLightMatrix, (void), ()) \
    X(int32_t, nyx_AddChildObject, (void), ()) \
    X(int32_t, nyx_AddClipRect_4i, (void), ()) \
    X(int32_t, nyx_AddClipRect_r, (void), ()) \
    X(int32_t, nyx_AddDirectionalLight, (void), ()) \
    X(int32_t, nyx_AddNullObject, (void), ()) \
    X(int32_t, nyx_AddPointLight, (void), ()) \
    X(int32_t, nyx_AddZObjectToObject, (void), ()) \
    X(int32_t, nyx_RemoveZObject, (void), ()) \
    X(int32_t, nyx_Begin3D, (void), ()) \
    X(int32_t, nyx_ChangePalette, (void), ()) \
    X(int32_t, nyx_ChangeTextureFlags, (void), ()) \
    X(int32_t, nyx_CheckWindowSize, (void), ()) \
    X(int32_t, nyx_CleanUp, (void), ()) \
    X(int32_t, nyx_CleanupSorttable, (void), ()) \
    X(int32_t, nyx_ClearBuffer, (int32_t flags, uint32_t colour, uint32_t depth), (flags, colour, depth)) \
    X(int32_t, nyx_CloneObject, (void), ()) \
    X(int32_t, nyx_CopyClipper, (void), ()) \
    X(int32_t, nyx_CreateHardwareTexture, (void), ()) \
    X(int32_t, nyx_CreateMemoryTexture, (void), ()) \
    X(int32_t, nyx_CreateTexture, (void), ()) \
    X(int32_t, nyx_CreateTextureFinish, (void), ()) \
    X(int32_t, nyx_CreateTextureStart, (void), ()) \
    X(int32_t, nyx_CreateWorld, (void), ()) \
    X(int32_t, nyx_SetActiveWorld, (void), ()) \
    X(int32_t, nyx_FreeWorld, (void), ()) \
    X(int32_t, nyx_DisableSortFlags, (void), ()) \
    X(int32_t, nyx_DrawBackdrop, (void), ()) \
    X(int32_t, nyx_DrawBitmapRect, (int32_t srcX, int32_t srcY, int32_t dstX, int32_t dstY, int32_t width, int32_t height), (srcX, srcY, dstX, dstY, width, height)) \
    X(int32_t, nyx_DrawIsoTile, (void), ()) \
    X(int32_t, nyx_DrawBitmapRectWithAlphaMask, (void), ()) \
    X(int32_t, nyx_Blt, (void), ()) \
    X(int32_t, nyx_Blt_RC, (void), ()) \
    X(int32_t, nyx_DrawHardwareText, (void), ()) \
    X(int32_t, nyx_DrawLine, (void), ()) \
    X(int32_t, nyx_DrawScene, (void), ()) \
    X(int32_t, nyx_DrawSingleObject, (void), ()) \
    T(int32_t, nyx_DrawText, (int32_t x, int32_t y, const char* text), (x, y, text)) \
    T(int32_t, nyx_DrawText_Rect, (int32_t x, int32_t y, const NyxRect* clip, const char* text), (x, y, clip, text)) \
    X(int32_t, nyx_EnableFog, (void), ()) \
    X(int32_t, nyx_EnableSortFlags, (void), ()) \
    X(int32_t, nyx_EnableBackfaceCulling, (void), ()) \
    X(int32_t, nyx_FillSolidRect, (void), ()) \
    X(int32_t, nyx_Finish3D, (void), ()) \
    X(int32_t, nyx_Flip, (void), ()) \
    X(int32_t, nyx_SwapBuffer, (void), ()) \
    X(int32_t, nyx_FreeAllTextures, (void), ()) \
    X(int32_t, nyx_FreeFont, (void), ()) \
    X(int32_t, nyx_FreeMemoryTexture, (void), ()) \
    X(int32_t, nyx_FreeTexture, (NyxTexture texture), (texture)) \
    X(int32_t, nyx_FreeHardwareTexture, (void), ()) \
    X(int32_t, nyx_FreeRectClipper, (void), ()) \
    X(int32_t, nyx_FreeClipper, (void), ()) \
    X(int32_t, nyx_GetAdapterInfos, (void), ()) \
    X(int32_t, nyx_GetCursorData, (void), ()) \
    X(int32_t, nyx_GetDllInfo, (void), ()) \
    X(int32_t, nyx_GetProjectionData, (void), ()) \
    X(int32_t, nyx_GetRectClipper, (void), ()) \
    X(int32_t, nyx_CreateClipper, (void), ()) \
    X(int32_t, nyx_GetTexture, (void), ()) \
    X(int32_t, nyx_GrabScreen, (void), ()) \
    X(int32_t, nyx_SaveTexture, (void), ()) \
    X(int32_t, nyx_SetImageFilter, (void), ()) \
    X(int32_t, nyx_SetMonoFilterRamp, (void), ()) \
    X(int32_t, nyx_InitHardware_vid, (void), ()) \
    X(int32_t, nyx_InitHardware, (void), ()) \
    X(NyxScreen, nyx_InitScreen, (NyxHostWindow* window, int32_t mode, void* reserved, const NyxScreenParams* params), (window, mode, reserved, params)) \
    X(int32_t, nyx_DestroyActiveScreen, (void), ()) \
    X(int32_t, nyx_InitSorttable, (void), ()) \
    X(NyxTexture, nyx_LoadMemoryTexture, (const char* path, int32_t flags), (path, flags)) \
    X(int32_t, nyx_LoadObject, (void), ()) \
    X(int32_t, nyx_FreeObject, (void), ()) \
    X(int32_t, nyx_FreeZObject, (void), ()) \
    X(int32_t, nyx_FreeAllObjects, (void), ()) \
    X(int32_t, nyx_LoadTexture, (void), ()) \
    X(int32_t, nyx_LoadTextureFromMem, (void), ()) \
    X(int32_t, nyx_LoadTextureImage, (void), ()) \
    X(int32_t, nyx_FreeTextureImage, (void), ()) \
    X(int32_t, nyx_SetTextureDetail, (void), ()) \
    X(int32_t, nyx_LoadZObject, (void), ()) \
    X(int32_t, nyx_MemoryFont_CreateFixed, (void), ()) \
    X(int32_t, nyx_MemoryFont_CreateKerning, (void), ()) \
    X(int32_t, nyx_MemoryFont_CreateProportional, (void), ()) \
    X(int32_t, nyx_OffscreenToFront, (int32_t flags), (flags)) \
    X(int32_t, nyx_OffscreenToFront_RC, (void), ()) \
    X(int32_t, nyx_RecalcHirarchy, (void), ()) \
    X(int32_t, nyx_ReLoadMemoryTexture, (void), ()) \
    X(int32_t, nyx_ReLoadTexture, (void), ()) \
    X(int32_t, nyx_RemoveChildObject, (void), ()) \
    X(int32_t, nyx_RemoveLight, (void), ()) \
    X(int32_t, nyx_ReportUnfreedTextures, (void), ()) \
    X(int32_t, nyx_ResetClipper, (void), ()) \
    X(int32_t, nyx_RotatePointBuffer, (void), ()) \
    X(int32_t, nyx_Set2dClippingMode, (int32_t mode), (mode)) \
    X(int32_t, nyx_Get2dClippingMode, (void), ()) \
    X(int32_t, nyx_SetActiveClipper, (void), ()) \
    X(void*, nyx_SetArchive, (void* archive), (archive)) \
    X(int32_t, nyx_SetBlendMode, (void), ()) \
    X(int32_t, nyx_SetMaxMipMapCount, (void), ()) \
    X(int32_t, nyx_SetClipRect, (int32_t left, int32_t top, int32_t right, int32_t bottom), (left, top, right, bottom)) \
    X(int32_t, nyx_SetClipRect_4i, (void), ()) \
    X(int32_t, nyx_SetClipRect_r, (void), ()) \
    X(int32_t, nyx_GetClipRect_4i, (void), ()) \
    X(int32_t, nyx_GetClipRect_r, (void), ()) \
    X(int32_t, nyx_IsRectInClippingRegion, (void), ()) \
    X(int32_t, nyx_IsRectInClippingRegion_r, (void), ()) \
    X(int32_t, nyx_IsRectInClippingRegion_4i, (void), ()) \
    X(int32_t, nyx_GetActiveClipperInfo, (void), ()) \
    X(int32_t, nyx_SetColorKey, (void), ()) \
    X(int32_t, nyx_GetColorKey, (void), ()) \
    X(uint32_t, nyx_SetConstantColor, (uint32_t colour), (colour)) \
    X(int32_t, nyx_GetConstantColor, (void), ()) \
    X(int32_t, nyx_SetConstantZVal, (void), ()) \
    X(int32_t, nyx_SetFogColor, (void), ()) \
    X(int32_t, nyx_SetFogExp, (void), ()) \
    X(int32_t, nyx_SetFogExp2, (void), ()) \
    X(int32_t, nyx_SetFogLinear, (void), ()) \
    T(int32_t, nyx_SetFont, (NyxFace face), (face)) \
    X(int32_t, nyx_GetCharInfo, (void), ()) \
    X(int32_t, nyx_SetCharInfo, (void), ()) \
    X(int32_t, nyx_SetHardwareTextScale, (void), ()) \
    X(int32_t, nyx_SetLightColor, (void), ()) \
    X(int32_t, nyx_SetLightColorAmbient, (void), ()) \
    X(int32_t, nyx_SetLightDirection, (void), ()) \
    X(int32_t, nyx_SetLightPosition, (void), ()) \
    X(int32_t, nyx_SetPolygonDrawMode, (void), ()) \
    X(NyxRenderTarget, nyx_SetRenderDest, (NyxRenderTarget target), (target)) \
    X(NyxTexture, nyx_SetRenderSource, (NyxTexture texture), (texture)) \
    X(int32_t, nyx_SetScreenDimensions, (int32_t x, int32_t y, int32_t width, int32_t height, float nearPlane, float farPlane), (x, y, width, height, nearPlane, farPlane)) \
    X(int32_t, nyx_Set3DOrigin, (void), ()) \
    X(int32_t, nyx_SetSortScaleValue, (void), ()) \
    T(int32_t, nyx_SetTextMode, (int32_t mode), (mode)) \
    X(int32_t, nyx_SetYAxis, (void), ()) \
    X(int32_t, nyx_SetZBufferMode, (void), ()) \
    X(int32_t, nyx_SetZWrite, (void), ()) \
    X(int32_t, nyx_SetZoomFactor, (void), ()) \
    X(int32_t, nyx_ShotDown, (void), ()) \
    X(int32_t, nyx_StretchBitmapRect, (int32_t srcX, int32_t srcY, int32_t dstX, int32_t dstY, int32_t srcWidth, int32_t srcHeight, int32_t dstWidth, int32_t dstHeight), (srcX, srcY, dstX, dstY, srcWidth, srcHeight, dstWidth, dstHeight)) \
    T(int32_t, nyx_StrLen, (const char* text), (text)) \
    X(int32_t, nyx_SubClipRect_4i, (void), ()) \
    X(int32_t, nyx_SubClipRect_r, (void), ()) \
    X(int32_t, nyx_SwitchActiveScreen, (NyxScreen screen), (screen)) \
    X(int32_t, nyx_SwitchScreenMode, (void), ()) \
    X(int32_t, nyx_Wait, (void), ()) \
    X(int32_t, nyx_PrefetchTexture, (void), ()) \
    X(int32_t, nyx_LockTexture, (void), ()) \
    X(int32_t, nyx_UnlockTexture, (void), ()) \
    X(int32_t, nyx_GetTextureInfo, (NyxTexture texture, NyxTextureInfo* info), (texture, info)) \
    X(int32_t, nyx_MessageBox, (void), ()) \
    X(int32_t, nyx_GetState, (void), ()) \
    X(NyxFont, nyx_CreateTrueTypeFont, (const char* name, int32_t creation), (name, creation)) \
    X(int32_t, nyx_FreeTrueTypeFont, (NyxFont font), (font)) \
    X(NyxFace, nyx_CreateTrueTypeFontFace, (NyxFont font, int32_t width, int32_t height, int32_t flags), (font, width, height, flags)) \
    X(int32_t, nyx_FreeTrueTypeFontFace, (NyxFace face), (face)) \
    X(int32_t, nyx_DrawTrueTypeText, (void), ()) \
    X(int32_t, nyx_DrawTrueTypeTextUnicode, (NyxFace face, int32_t x, int32_t y, const char16_t* text, NyxRect* extent, int32_t draw), (face, x, y, text, extent, draw)) \
    X(int32_t, nyx_ClipTrueTypeText, (void), ()) \
    X(int32_t, nyx_ClipTrueTypeTextUnicode, (NyxFace face, int32_t x, int32_t y, const char16_t* text, const NyxRect* clip, int32_t draw), (face, x, y, text, clip, draw))

// Passing X for both parameters treats the text-layer entries like any other. A user that handles
// those five differently calls NYX_ENTRIES_SPLIT with a second macro, which keeps their place in
// table order.
#define NYX_ENTRIES(X) NYX_ENTRIES_SPLIT(X, X)

#ifdef __cplusplus
}
#endif
