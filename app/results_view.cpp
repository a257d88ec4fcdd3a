/*
 * Shows a run's result as a sortable, filterable table and lets its rows be copied or their
 * folders opened. Show wraps the result in ResultRows and hands it to the model, which does the
 * sorting and filtering through it and resets itself at each change. Those resets, like changes of
 * the selection or the current row, lead to UpdateActions, which keeps the two actions in step
 * with the table. A stacked widget switches between the table and a placeholder line, and columns
 * are fitted only while the table is visible.
 */
#include "app/results_view.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>

#include "app/fonts.h"
#include "app/qt_strings.h"
#include "core/text.h"
#include "shell/function_table.h"
#include "system/translate.h"

namespace zk {

namespace {

// The marks as the log writes them, without their space.
QString MarkText(RowMark mark) {
  // None leaves the switch and gives an empty string, which the result column relies on to leave
  // out the separating space.
  switch (mark) {
    case RowMark::None:
      break;
    case RowMark::Matched:
      return QStringLiteral("◎");  // format text
    case RowMark::Differing:
      return QStringLiteral("×");  // format text
    case RowMark::Missing:
      return QStringLiteral("△");  // format text
  }
  return {};
}

// The widest share of the table that the name and the checksum columns
// take at first: a hash of 128 digits would leave no room for the rest.
constexpr double kNameShare = 0.45;
constexpr double kChecksumShare = 0.3;

}  // namespace

// The rows as Qt's item views read them: one row per shown row, the
// columns of ResultColumn (the list's only where the rows come from
// several lists). Sorting and filtering are the rows' own.
class ResultRowsModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // The reference stays with the model, but its contents change with each SetRows, filter or sort,
  // so row numbers taken earlier may then mean other rows.
  const ResultRows& Rows() const { return rows_; }

  void SetRows(ResultRows rows) {
    // Rows and columns change together inside one reset, so that no view reads new rows through
    // old columns. A verification over several lists, for example, ends with Name, Checksum,
    // Result and List.
    beginResetModel();
    rows_ = std::move(rows);
    // A verification knows no sizes: the lists it reads hold none.
    columns_ = {ResultColumn::Name, ResultColumn::Checksum};
    if (rows_.kind() != ResultRows::Kind::Verification) columns_.push_back(ResultColumn::Size);
    columns_.push_back(ResultColumn::Result);
    if (rows_.SeveralLists()) columns_.push_back(ResultColumn::List);
    endResetModel();
  }

  void ShowProblemsOnly(bool only) {
    // Filtering changes which row stands at each number, so the whole model is reset and the
    // view's selection goes with it.
    beginResetModel();
    rows_.ShowProblemsOnly(only);
    endResetModel();
  }

  // The index is not checked: callers pass a column from 0 to columnCount - 1.
  ResultColumn ColumnAt(int column) const { return columns_[static_cast<std::size_t>(column)]; }

  int rowCount(const QModelIndex& parent) const override {
    // A table has no child rows, so Qt's convention asks for 0 under any valid parent.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const ResultColumn column = ColumnAt(index.column());
    if (role == Qt::TextAlignmentRole && column == ResultColumn::Size)
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::FontRole && column == ResultColumn::Checksum) return FixedPitchFont();
    // The tooltip gets the same text as the cell, so a name elided in the middle can still be read
    // whole.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const ResultRow row = rows_.Row(static_cast<std::size_t>(index.row()));
    switch (column) {
      case ResultColumn::Name:
        return ToQString(row.name);
      case ResultColumn::Checksum:
        return ToQString(row.checksum);
      case ResultColumn::Size:
        // A row without a known size shows an empty cell, not 0.
        return row.size ? ToQString(SizeText(*row.size)) : QString();
      case ResultColumn::Result: {
        // Mark and reason are joined by one space only when both are there: "×" with the reason
        // "abc" gives "× abc", while the reason alone stands without a leading space.
        QString text = MarkText(row.mark);
        if (!row.reason.empty())
          text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + ToQString(row.reason);
        return text;
      }
      case ResultColumn::List:
        return ToQString(row.list);
    }
    return {};
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // The section is checked here because ColumnAt does not check it.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount({})) return {};
    const ResultColumn column = ColumnAt(section);
    if (role == Qt::ToolTipRole && column == ResultColumn::Result)
      return ToQString(ResultRows::LegendText());
    if (role != Qt::DisplayRole) return {};
    switch (column) {
      case ResultColumn::Name:
        return ToQString(Tr("名前"));
      case ResultColumn::Checksum: {
        // The rows may name their checksum kind; without such a heading the general word stands
        // in.
        const std::string heading = rows_.ChecksumHeading();
        return ToQString(heading.empty() ? Tr("チェックサム") : heading);
      }
      case ResultColumn::Size:
        return ToQString(Tr("バイト"));
      case ResultColumn::Result:
        return ToQString(Tr("結果"));
      case ResultColumn::List:
        return ToQString(Tr("リスト"));
    }
    return {};
  }

  void sort(int column, Qt::SortOrder order) override {
    beginResetModel();
    // No column: the run's order, as a third click on a heading asks.
    if (column < 0 || column >= columnCount({}))
      rows_.SortInRunOrder();
    else
      rows_.SortBy(ColumnAt(column), order == Qt::AscendingOrder);
    endResetModel();
  }

 private:
  ResultRows rows_;
  // Derived from rows_ by SetRows; empty until its first call.
  std::vector<ResultColumn> columns_;
};

ResultsView::ResultsView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("results_view"));
  model_ = new ResultRowsModel(this);

  summary = new QLabel(this);
  summary->setWordWrap(true);
  // Plain text keeps Qt from reading markup into the characters of the summary.
  summary->setTextFormat(Qt::PlainText);
  summary->setToolTip(ToQString(ResultRows::LegendText()));
  legend = new QLabel(ToQString(ResultRows::LegendText()), this);
  legend->setWordWrap(true);
  legend->setTextFormat(Qt::PlainText);
  legend->setForegroundRole(QPalette::PlaceholderText);
  problems_only = new QCheckBox(ToQString(Tr("問題のあるファイルだけ表示(&P)")), this);
  problems_only->setToolTip(ToQString(Tr("×や△のファイルなど、確かめるべきものだけを表示します")));

  table = new QTableView(this);
  // setModel also creates the selection model that the connections further down use, so it has to
  // come before them.
  table->setModel(model_);
  table->setAccessibleName(ToQString(Tr("結果の一覧")));
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setTextElideMode(Qt::ElideMiddle);
  table->setWordWrap(false);
  table->setAlternatingRowColors(true);
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
  table->horizontalHeader()->setStretchLastSection(true);
  table->horizontalHeader()->setSortIndicatorClearable(true);
  // Cleared before sorting is enabled, because setSortingEnabled sorts at once by the column the
  // indicator names.
  table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  table->setSortingEnabled(true);
  table->setContextMenuPolicy(Qt::CustomContextMenu);

  menu = new QMenu(this);
  copy_action = menu->addAction(ToQString(Tr("リストの行としてコピー(&C)")));
  copy_action->setShortcut(QKeySequence::Copy);
  copy_action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  copy_action->setToolTip(
      ToQString(Tr("選んだ行の名前とチェックサムを、CRCリストの行の形でコピーします")));
  open_folder_action = menu->addAction(ToQString(Tr("ファイルのあるフォルダを開く(&O)")));
  open_folder_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  open_folder_action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // An action's shortcut works through the widgets the action belongs to; adding both to the table
  // makes the keys work there while the menu is closed.
  table->addAction(copy_action);
  table->addAction(open_folder_action);

  placeholder_ = new QLabel(this);
  placeholder_->setAlignment(Qt::AlignCenter);
  placeholder_->setWordWrap(true);
  placeholder_->setMargin(12);
  const std::span<const FunctionRow> functions = FunctionTable();
  // The names come from the function table, so the line follows any change of an item's text.
  placeholder_->setText(ToQString(Fill(
      Tr("「{0}」「{1}」「{2}」を実行すると、その結果がここに表で表示されます"),
      {Tr(functions[kListCrcFunction].item_text), Tr(functions[kVerifyCrcListFunction].item_text),
       Tr(functions[kCheckNameTagsFunction].item_text)})));

  // The layouts make the summary, check box, legend and table children of this page, so the stack
  // shows and hides them as one.
  auto* results = new QWidget(this);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(summary, 1);
  top->addWidget(problems_only, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout(results);
  column->setContentsMargins(4, 2, 4, 0);
  column->setSpacing(2);
  column->addLayout(top);
  column->addWidget(legend);
  column->addWidget(table, 1);

  pages_ = new QStackedWidget(this);
  // The order matters: Show selects page 0 for the placeholder and page 1 for the table.
  pages_->addWidget(placeholder_);
  pages_->addWidget(results);
  auto* whole = new QVBoxLayout(this);
  whole->setContentsMargins(0, 0, 0, 0);
  whole->addWidget(pages_);

  const std::pair<QObject*, const char*> names[] = {
      {summary, "results_summary"},
      {legend, "results_legend"},
      {problems_only, "problems_only"},
      {table, "results_table"},
      {menu, "results_menu"},
      {copy_action, "copy_rows_action"},
      {open_folder_action, "open_folder_action"},
  };
  for (const auto& [object, name] : names) object->setObjectName(QLatin1String(name));

  connect(problems_only, &QCheckBox::toggled, this, [this](bool only) {
    model_->ShowProblemsOnly(only);
    UpdateActions();
  });
  connect(copy_action, &QAction::triggered, this, &ResultsView::CopySelected);
  connect(open_folder_action, &QAction::triggered, this, &ResultsView::OpenContainingFolder);
  // Enter or a double-click on a row opens its folder.
  connect(table, &QAbstractItemView::activated, this, &ResultsView::OpenContainingFolder);
  connect(table, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    UpdateActions();
    // A scroll area reports this position in its viewport's coordinates, so the viewport does the
    // mapping.
    menu->popup(table->viewport()->mapToGlobal(pos));
  });
  // Shift+F10 opens the menu as the Menu key does, at the current row.
  auto* menu_key = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), table);
  // Takes effect only while the table itself has the focus.
  menu_key->setContext(Qt::WidgetShortcut);
  connect(menu_key, &QShortcut::activated, this, [this] {
    UpdateActions();
    // Without a current row the rectangle is invalid, and the menu opens at the viewport's
    // top-left corner.
    const QRect current = table->visualRect(table->currentIndex());
    menu->popup(table->viewport()->mapToGlobal(current.isValid() ? current.center() : QPoint()));
  });
  // These connections hold for the present selection model; another setModel on the table would
  // replace it and they would have to be made again.
  connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &ResultsView::UpdateActions);
  connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &ResultsView::UpdateActions);
  // A reset clears the selection and the current index without the selection model's signals, so
  // the two connections above would miss it.
  connect(model_, &QAbstractItemModel::modelReset, this, &ResultsView::UpdateActions);

  // Comes last, as Show uses the check box, the table, the pages and both actions.
  Show(nullptr);
}

ResultsView::~ResultsView() = default;

const ResultRows& ResultsView::Rows() const { return model_->Rows(); }

void ResultsView::Show(std::shared_ptr<const RunResult> result) {
  ResultRows rows(std::move(result));
  // The check box keeps its state from one result to the next, so the filter is applied before the
  // model takes the rows.
  rows.ShowProblemsOnly(problems_only->isChecked());
  // Read now, because the rows are moved into the model below.
  const bool any = rows.kind() != ResultRows::Kind::None;
  // A new result comes in the run's order.
  table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  model_->SetRows(std::move(rows));
  summary->setText(ToQString(model_->Rows().SummaryText()));
  pages_->setCurrentIndex(any ? 1 : 0);
  if (table->isVisible())
    FitColumns();
  else
    fit_pending_ = true;
  UpdateActions();
}

void ResultsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // While the placeholder is up the table stays hidden, so the fit remains pending.
  if (fit_pending_ && table->isVisible()) FitColumns();
}

void ResultsView::FitColumns() {
  fit_pending_ = false;
  QHeaderView* header = table->horizontalHeader();
  const int room = table->viewport()->width();
  // The last column takes what is left; the others their contents'
  // width, measured over the first rows (enough for names of one kind).
  for (int section = 0; section + 1 < header->count(); ++section) {
    table->resizeColumnToContents(section);
    const ResultColumn column = model_->ColumnAt(section);
    const double share = column == ResultColumn::Name       ? kNameShare
                         : column == ResultColumn::Checksum ? kChecksumShare
                                                            : 1.0;
    // The share is a ceiling, not a width: in a viewport of 1000 pixels a name column of 700
    // shrinks to 450 and a checksum column to at most 300, while a name column of 200 stays at
    // 200.
    header->resizeSection(section,
                          std::min(header->sectionSize(section), static_cast<int>(room * share)));
  }
}

std::vector<int> ResultsView::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : table->selectionModel()->selectedRows())
    rows.push_back(index.row());
  // selectedRows promises no order, so sorting puts the rows as the table shows them, whatever
  // order they were selected in.
  std::ranges::sort(rows);
  return rows;
}

void ResultsView::UpdateActions() {
  // Copying goes by the selection, opening a folder by the current row; the two can differ, so
  // each action has its own condition.
  copy_action->setEnabled(!SelectedRows().empty());
  const QModelIndex current = table->currentIndex();
  open_folder_action->setEnabled(
      current.isValid() &&
      !model_->Rows().Row(static_cast<std::size_t>(current.row())).path.empty());
}

void ResultsView::CopySelected() {
  std::vector<std::size_t> rows;
  for (const int row : SelectedRows()) rows.push_back(static_cast<std::size_t>(row));
  // An empty selection leaves the clipboard as it was.
  if (rows.empty()) return;
  QApplication::clipboard()->setText(ToQString(model_->Rows().CopyText(rows)));
}

void ResultsView::OpenContainingFolder() {
  const QModelIndex current = table->currentIndex();
  // Checked again here because a row's activation calls this directly, whatever the action's
  // enabled state.
  if (!current.isValid()) return;
  const std::string path = model_->Rows().Row(static_cast<std::size_t>(current.row())).path;
  if (path.empty()) return;
  // A relative path is resolved against the program's current folder at the time of the call;
  // absolutePath then drops the file's name.
  QString folder = QFileInfo(QDir::current(), PathFromLocalBytes(path)).absolutePath();
  // Climbs one folder at a time: for /a/b/c.txt with /a/b gone, it goes from /a/b to /a. The root
  // test ends the loop even when nothing on the way exists.
  while (!QFileInfo(folder).isDir() && !QDir(folder).isRoot())
    folder = QFileInfo(folder).absolutePath();
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace zk
