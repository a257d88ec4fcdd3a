#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "shell/result_rows.h"
#include "shell/run_result.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QShowEvent;
class QStackedWidget;
class QTableView;

namespace zk {

class ResultRowsModel;

// The latest run's result as a table, beside the log: the files of a CRC
// list, of its verification or of a tag check, with their checksum, size
// and mark (ResultRows). Sorted by a click on a column's heading (a third
// click goes back to the run's order), filtered to the files with a
// problem, the selected rows copied as list lines, a row's folder opened
// in the file manager. Above the table, the marks counted in words and
// explained. Any other result, or none, shows a line that says which
// functions fill it.
class ResultsView : public QWidget {
  Q_OBJECT

 public:
  explicit ResultsView(QWidget* parent = nullptr);
  ~ResultsView() override;

  // Shows the rows of `result`; an empty view for none.
  void Show(std::shared_ptr<const RunResult> result);
  const ResultRows& Rows() const;

  QLabel* summary;
  QLabel* legend;
  QCheckBox* problems_only;
  QTableView* table;
  QMenu* menu;  // copy, open the folder
  QAction* copy_action;
  QAction* open_folder_action;

  // The selected rows, in the table's order, to the clipboard as list lines.
  void CopySelected();
  // The folder of the current row's file in the desktop's file manager: the
  // nearest folder of its path that exists, as a missing file's folder may
  // be gone too.
  void OpenContainingFolder();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void UpdateActions();
  void FitColumns();
  std::vector<int> SelectedRows() const;

  QStackedWidget* pages_;
  QLabel* placeholder_;
  ResultRowsModel* model_;
  // The columns are fitted to the table's width once it is shown: a
  // hidden table has none yet.
  bool fit_pending_ = false;
};

}  // namespace zk
