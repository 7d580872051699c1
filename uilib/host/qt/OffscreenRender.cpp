/*
 * Works out a window's size, lays it out, and paints it into a transparent premultiplied ARGB
 * image through a QtRenderContext. On request the image is then saved as a PNG.
 */
#include "uilib/host/qt/OffscreenRender.h"

#include <QPainter>

#include "uilib/core/UIWindow.h"
#include "uilib/host/qt/QtRenderContext.h"

namespace DuiLib {

namespace {

// Takes the first positive size found, in this order: the paint manager's client size, the host
// window's bounds, then the paint manager's initial size. If none has a size, the result is zero.
SIZE ClientSizeOf(CWindowWnd* window) {
  if (auto* impl = dynamic_cast<WindowImplBase*>(window)) {
    const SIZE client = impl->GetPaintManager().GetClientSize();
    if (client.cx > 0 && client.cy > 0) return client;
  }
  if (IHostWindow* host = window->GetHostWindow()) {
    const CDuiRect bounds(host->GetBounds());
    if (!bounds.IsEmpty()) return SIZE{bounds.GetWidth(), bounds.GetHeight()};
  }
  if (auto* impl = dynamic_cast<WindowImplBase*>(window)) {
    const SIZE init = impl->GetPaintManager().GetInitSize();
    if (init.cx > 0 && init.cy > 0) return init;
  }
  return SIZE{};
}

}  // namespace

QImage RenderWindowToImage(CWindowWnd* window) {
  if (window == nullptr) return QImage();
  const SIZE size = ClientSizeOf(window);
  if (size.cx <= 0 || size.cy <= 0) return QImage();
  if (auto* impl = dynamic_cast<WindowImplBase*>(window)) {
    CPaintManagerUI& pm = impl->GetPaintManager();
    const SIZE client = pm.GetClientSize();
    // The client size is set only when it differs, so layout then runs over exactly the image's
    // size.
    if (client.cx != size.cx || client.cy != size.cy) pm.SetClientSize(size);
    pm.UpdateLayout();
  }
  QImage image(size.cx, size.cy, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    QtRenderContext ctx(painter);
    window->DoPaint(ctx, RECT{0, 0, size.cx, size.cy});
  }
  return image;
}

bool RenderWindowToPng(CWindowWnd* window, const std::string& path) {
  const QImage image = RenderWindowToImage(window);
  if (image.isNull()) return false;
  return image.save(QString::fromStdString(path), "PNG");
}

}  // namespace DuiLib
