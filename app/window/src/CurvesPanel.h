// The side panel of the curves the picture holds, as imgenv curves lists
// them: a colour swatch, the number, the colour and the confidence of each
// (the whole line of imgenv curves in its tool tip), and a tick box. The ticked curves are traced as trace --curve N traces
// them, the last ticked shown; all of them are exported together. The loupe
// sits below the list.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QDockWidget>

#include "core/Curves.h"

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace window {

class TLoupe;

class TCurvesPanel : public QDockWidget {
  Q_OBJECT

public:
  explicit TCurvesPanel(QWidget* parent);

  QListWidget* List;
  QLabel* Note;  // what was found besides the curves, or why none
  TLoupe* Loupe;

  // Lists the curves of bitmap as the mask leaves it (null: none), found
  // again only when either changed since the last call (a new picture:
  // Forget first); ticks the curves ticked.
  void Show(const pic::TBitmap* bitmap, const std::shared_ptr<const trace::Mask>& mask,
            const std::vector<std::size_t>& ticked);
  // The next Show finds the curves again: a new picture.
  void Forget();
  // The ticked curves of the last finding as the curves found in bitmap
  // with another mask number them: each the one of its colour, those
  // masked out dropped. Finds them (the next Show lists them).
  std::vector<std::size_t> Refind(const pic::TBitmap& bitmap, const std::shared_ptr<const trace::Mask>& mask,
                                  const std::vector<std::size_t>& ticked);
  const curves::Found& Found() const { return m_found; }

  // The curve whose stroke covers a pixel near (x, y) of bitmap: the one whose
  // core colour blended with the paper best explains it, so that an
  // anti-aliased edge pixel counts for its curve; none on paper and on other
  // strokes.
  std::optional<std::size_t> CurveAt(const pic::TBitmap& bitmap, int x, int y) const;

signals:
  // The curves now ticked, the one to show first.
  void Ticked(const std::vector<std::size_t>& curves);

private:
  void ItemChanged(QListWidgetItem* item);
  void Find(const pic::TBitmap& bitmap, const std::shared_ptr<const trace::Mask>& mask);

  curves::Found m_found;
  bool m_bFound = false;
  bool m_bListed = false;  // m_found is not in the list yet
  std::shared_ptr<const trace::Mask> m_mask;  // the one m_found was found with
  std::vector<std::size_t> m_ticked;
};

}  // namespace window
