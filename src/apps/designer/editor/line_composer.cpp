// The script editor's line composer: inserting and editing one line.
#include "apps/designer/editor/line_composer.h"

namespace formsmith {

LineComposer::LineComposer(QWidget* parent) : m_parent(parent) {}

LineComposer::~LineComposer() = default;

Composed LineComposer::insert(const CommandRow& row, const LineContext& context) {
    (void)context;
    if (row.dialog == DialogFamily::NoParameters) return {QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size())), false};
    return {};
}

Composed LineComposer::edit(const QString& line, const LineContext& context) {
    (void)line;
    (void)context;
    return {};
}

}  // namespace formsmith
