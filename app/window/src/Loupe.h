// The loupe: the pixels around the one under the pointer, enlarged, with the
// pixel itself outlined and its place and colour below, for placing a click
// or a brush to the pixel.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

namespace window {

class TLoupe : public QWidget {
  Q_OBJECT

public:
  explicit TLoupe(QWidget* parent);

  // Pixels each side of the centre, and the size each is shown at.
  static constexpr int kRadius = 7;
  static constexpr int kZoom = 8;

  // The pixels around (x, y) of picture; (-1, -1) or a null picture: none.
  void Show(const QImage& picture, QPoint pixel);
  // The enlarged pixels as shown, null while nothing is.
  const QImage& Enlarged() const { return m_enlarged; }
  QString Caption() const { return m_caption; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QImage m_enlarged;
  QString m_caption;
};

}  // namespace window
