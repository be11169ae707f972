// The form's image control: shows the raster of a TImage that Draw paints
// into, each raster pixel on a square of whole device pixels, as large as
// fits the screen's device pixel ratio (2 by 2 at a ratio of 2, so that the
// plot's text matches the rest), never smoothed. The raster follows the
// control's size.
#pragma once

#include <memory>

#include <QImage>
#include <QString>
#include <QWidget>

namespace raster { class TImage; }

namespace window {

class TImageView : public QWidget {
  Q_OBJECT

public:
  explicit TImageView(QWidget* parent);
  ~TImageView() override;

  // The drawing surface; call Changed() after painting into it.
  raster::TImage* Image() { return m_pImage.get(); }
  // Gives the raster the control's current size; a raster that changes size
  // starts blank (white).
  void FitRaster();
  // The raster was painted: shows it and clears any note.
  void Changed();
  // A blank (white) raster again.
  void Clear();
  // Shows a short text in place of the raster until the next Changed().
  void ShowNote(const QString& note);
  const QString& Note() const { return m_note; }

  // Device pixels each way of one raster pixel: the whole part of the
  // device pixel ratio, at least 1.
  int PixelSize() const;

  // What the control shows: the raster as a Qt image.
  const QImage& Shown() const { return m_shown; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::unique_ptr<raster::TImage> m_pImage;
  QImage m_shown;
  QString m_note;
};

}  // namespace window
