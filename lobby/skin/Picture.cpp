/*
 * Draws a picture child at its position, or a white outline of its rectangle when it has no
 * picture.
 */
#include "skin/Picture.h"

#include "gfx/CNUVImage.h"
#include "gfx/CNUVWinGPage.h"

PageRect Picture::paintBounds() {
    if (!m_picture)
        return rect();
    // The bounds include the picture, which may be larger than the element's rectangle.
    return rect().united(
        {absX(), absY(), absX() + m_picture->GetWidth() - 1, absY() + m_picture->GetHeight() - 1});
}

void Picture::paint(CNUVWinGPage& page) {
    int x = absX(), y = absY();
    if (m_picture)
        m_picture->PutImage(&page, x, y);
    else
        page.frameRect(x, y, x + width() - 1, y + height() - 1, page.pixelFromColor(0xFFFFFF));
}
