// The property rows of GetComponent and SetComponent, kind by kind, and the
// item files of savetofile and loadfromfile.
#include "apps/runtime/component_access.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalBlocker>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "apps/runtime/file_saving.h"
#include "core/project/integer_text.h"
#include "core/script/script_fault.h"
#include "core/script/utf8_text.h"
#include "formkit/list_controls.h"
#include "formkit/platform_qt.h"
#include "formkit/spin_edit.h"
#include "formkit/text_controls.h"

namespace formsmith {

namespace {

using qtplatform::qstr;
using qtplatform::stdstr;

struct ReadArgs {
    const std::string& targetText;
    const PropertyContext& context;
};

struct WriteArgs {
    const std::string& value;
    const PropertyContext& context;
};

using Reader = std::optional<std::string> (*)(QWidget*, const ReadArgs&);
using Writer = bool (*)(QWidget*, const WriteArgs&);

struct ReadRow {
    ComponentKind kind;
    std::string_view property;
    Reader read;
};

struct WriteRow {
    ComponentKind kind;
    std::string_view property;
    Writer write;
};

// List boxes and drop-down lists share their item rows.
class ItemList {
public:
    explicit ItemList(QWidget* control)
        : m_list(qobject_cast<FormListBox*>(control)), m_combo(qobject_cast<FormComboBox*>(control)) {}

    QStringList items() const { return m_list ? m_list->items() : m_combo->items(); }
    int count() const { return m_list ? m_list->count() : m_combo->count(); }
    int itemIndex() const { return m_list ? m_list->itemIndex() : m_combo->itemIndex(); }
    void setItemIndex(int index) { m_list ? m_list->setItemIndex(index) : m_combo->setItemIndex(index); }
    void setItems(const QStringList& items) { m_list ? m_list->setItems(items) : m_combo->setItems(items); }
    void append(const QString& item) { m_list ? m_list->appendItem(item) : m_combo->appendItem(item); }
    void removeAt(int index) { m_list ? m_list->removeItemAt(index) : m_combo->removeItemAt(index); }
    QString itemAt(int index) const
    {
        const QStringList all = items();
        return index >= 0 && index < all.size() ? all[index] : QString();
    }

private:
    FormListBox* m_list;
    FormComboBox* m_combo;
};

std::optional<std::string> readCaption(QWidget* control, const ReadArgs&)
{
    if (auto* label = qobject_cast<FormLabel*>(control)) return stdstr(label->caption());
    return stdstr(qobject_cast<QAbstractButton*>(control)->text());
}

std::optional<std::string> readItemCount(QWidget* control, const ReadArgs&)
{
    return std::to_string(ItemList(control).count());
}

std::optional<std::string> readItem(QWidget* control, const ReadArgs& args)
{
    return stdstr(ItemList(control).itemAt(args.context.index()));
}

std::optional<std::string> readItemIndex(QWidget* control, const ReadArgs&)
{
    return std::to_string(ItemList(control).itemIndex());
}

std::optional<std::string> readSelectedItem(QWidget* control, const ReadArgs&)
{
    const ItemList list(control);
    return stdstr(list.itemAt(list.itemIndex()));
}

std::optional<std::string> saveItems(QWidget* control, const ReadArgs& args)
{
    saveItemsToFile(args.context.fileFolder, args.targetText, ItemList(control).items());
    return std::nullopt;
}

constexpr std::array kReadRows{
    ReadRow{ComponentKind::Label, "caption", readCaption},
    ReadRow{ComponentKind::Edit, "text",
            [](QWidget* c, const ReadArgs&) -> std::optional<std::string> {
                return stdstr(qobject_cast<FormEdit*>(c)->text());
            }},
    ReadRow{ComponentKind::Memo, "text",
            [](QWidget* c, const ReadArgs&) -> std::optional<std::string> {
                return stdstr(qobject_cast<FormMemo*>(c)->text());
            }},
    ReadRow{ComponentKind::Button, "caption", readCaption},
    ReadRow{ComponentKind::CheckBox, "caption", readCaption},
    ReadRow{ComponentKind::CheckBox, "checked",
            [](QWidget* c, const ReadArgs&) -> std::optional<std::string> {
                return qobject_cast<QCheckBox*>(c)->isChecked() ? "1" : "0";
            }},
    ReadRow{ComponentKind::ListBox, "count", readItemCount},
    ReadRow{ComponentKind::ListBox, "item", readItem},
    ReadRow{ComponentKind::ListBox, "itemindex", readItemIndex},
    ReadRow{ComponentKind::ListBox, "selecteditem", readSelectedItem},
    ReadRow{ComponentKind::ListBox, "savetofile", saveItems},
    ReadRow{ComponentKind::ComboBox, "count", readItemCount},
    ReadRow{ComponentKind::ComboBox, "item", readItem},
    ReadRow{ComponentKind::ComboBox, "itemindex", readItemIndex},
    ReadRow{ComponentKind::ComboBox, "selecteditem", readSelectedItem},
    ReadRow{ComponentKind::ComboBox, "savetofile", saveItems},
    ReadRow{ComponentKind::RadioGroup, "itemindex",
            [](QWidget* c, const ReadArgs&) -> std::optional<std::string> {
                return std::to_string(qobject_cast<FormRadioGroup*>(c)->itemIndex());
            }},
    ReadRow{ComponentKind::RadioGroup, "selecteditem",
            [](QWidget* c, const ReadArgs&) -> std::optional<std::string> {
                const auto* group = qobject_cast<FormRadioGroup*>(c);
                const QStringList items = group->items();
                const int index = group->itemIndex();
                return index >= 0 && index < items.size() ? stdstr(items[index]) : std::string();
            }},
    ReadRow{ComponentKind::SpinEdit, "value",
            [](QWidget* c, const ReadArgs&) -> std::optional<std::string> {
                return std::to_string(qobject_cast<FormSpinEdit*>(c)->value());
            }},
};

bool writeCaption(QWidget* control, const WriteArgs& args)
{
    if (auto* label = qobject_cast<FormLabel*>(control))
        label->setCaption(shownText(args.value));
    else
        qobject_cast<QAbstractButton*>(control)->setText(shownText(args.value));
    return false;
}

// Every change of a list's items goes through the budget first, which
// faults before anything changed when the lists would hold too much.
bool addItem(QWidget* control, const WriteArgs& args)
{
    const QString item = qstr(args.value);
    ItemUsage& usage = *args.context.usage;
    args.context.budget->change(usage, {usage.bytes + itemUsageOf({item}).bytes, usage.count + 1});
    ItemList(control).append(item);
    return false;
}

bool clearItems(QWidget* control, const WriteArgs& args)
{
    args.context.budget->change(*args.context.usage, {});
    ItemList(control).setItems({});
    return false;
}

bool deleteItem(QWidget* control, const WriteArgs& args)
{
    ItemList list(control);
    const std::int32_t index = args.context.index();
    if (index < 0 || index >= list.count()) return false;
    ItemUsage& usage = *args.context.usage;
    args.context.budget->change(usage, {usage.bytes - itemUsageOf({list.itemAt(index)}).bytes, usage.count - 1});
    list.removeAt(index);
    return false;
}

bool selectItem(QWidget* control, const WriteArgs& args)
{
    ItemList(control).setItemIndex(args.context.index());
    return false;
}

bool loadItems(QWidget* control, const WriteArgs& args)
{
    ItemUsage& usage = *args.context.usage;
    const QStringList items =
        loadItemsFromFile(args.context.fileFolder, args.value, args.context.budget->roomFor(usage));
    args.context.budget->change(usage, itemUsageOf(items));
    ItemList(control).setItems(items);
    return false;
}

constexpr std::array kWriteRows{
    WriteRow{ComponentKind::Label, "caption", writeCaption},
    WriteRow{ComponentKind::Edit, "text",
             [](QWidget* c, const WriteArgs& args) {
                 qobject_cast<FormEdit*>(c)->setText(qstr(args.value));
                 return false;
             }},
    WriteRow{ComponentKind::Memo, "text",
             [](QWidget* c, const WriteArgs& args) {
                 qobject_cast<FormMemo*>(c)->setText(qstr(args.value));
                 return false;
             }},
    WriteRow{ComponentKind::Button, "caption", writeCaption},
    WriteRow{ComponentKind::CheckBox, "caption", writeCaption},
    WriteRow{ComponentKind::CheckBox, "checked",
             [](QWidget* c, const WriteArgs& args) {
                 auto* box = qobject_cast<QCheckBox*>(c);
                 const bool checked = args.value != "0";
                 if (box->isChecked() == checked) return false;
                 const QSignalBlocker quiet(box);
                 box->setChecked(checked);
                 return true;
             }},
    WriteRow{ComponentKind::ListBox, "add", addItem},
    WriteRow{ComponentKind::ListBox, "clear", clearItems},
    WriteRow{ComponentKind::ListBox, "delete", deleteItem},
    WriteRow{ComponentKind::ListBox, "itemindex", selectItem},
    WriteRow{ComponentKind::ListBox, "loadfromfile", loadItems},
    WriteRow{ComponentKind::ComboBox, "add", addItem},
    WriteRow{ComponentKind::ComboBox, "clear", clearItems},
    WriteRow{ComponentKind::ComboBox, "delete", deleteItem},
    WriteRow{ComponentKind::ComboBox, "itemindex", selectItem},
    WriteRow{ComponentKind::ComboBox, "loadfromfile", loadItems},
    WriteRow{ComponentKind::RadioGroup, "itemindex",
             [](QWidget* c, const WriteArgs& args) {
                 auto* group = qobject_cast<FormRadioGroup*>(c);
                 const int before = group->itemIndex();
                 const QSignalBlocker quiet(group);
                 group->setItemIndex(args.context.index());
                 return group->itemIndex() != before;
             }},
    WriteRow{ComponentKind::SpinEdit, "value",
             [](QWidget* c, const WriteArgs& args) {
                 auto* spin = qobject_cast<FormSpinEdit*>(c);
                 std::int32_t value = 0;
                 if (!readIntegerValue(args.value, value)) value = 0;
                 const QString before = spin->text();
                 const QSignalBlocker quiet(spin);
                 spin->setValue(value);
                 return spin->text() != before;
             }},
};

QString resolve(const QString& folder, const std::string& fileName)
{
    const QString name = qstr(fileName);
    if (name.isEmpty() || folder.isEmpty()) return name;
    return QDir(folder).absoluteFilePath(name);
}

// A regular file's bytes, at most `maxBytes` of them; "Out of memory" for
// more, and a fault naming the file for anything that is not a regular file.
// Opened without blocking, so a FIFO with no writer cannot hang the form.
QByteArray readRegularFile(const QString& path, const std::string& fileName, std::size_t maxBytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw ScriptFault(std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) throw ScriptFault(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) throw ScriptFault("File " + fileName + " is not a regular file");
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) throw ScriptFault(kOutOfMemoryFault);

    // Read to the end rather than to the size seen: the file may be growing.
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw ScriptFault(std::strerror(errno));
        if (got == 0) break;
        if (static_cast<std::size_t>(bytes.size()) + static_cast<std::size_t>(got) > maxBytes)
            throw ScriptFault(kOutOfMemoryFault);
        bytes.append(buffer, got);
    }
    return bytes;
}

}  // namespace

ItemUsage itemUsageOf(const QStringList& items)
{
    ItemUsage usage{0, static_cast<std::size_t>(items.size())};
    for (const QString& item : items) {
        for (const QChar c : item) {
            const char16_t unit = c.unicode();
            // A surrogate pair is one four-byte character: two bytes each.
            usage.bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : c.isSurrogate() ? 2 : 3;
        }
    }
    return usage;
}

QString shownText(const std::string& text) { return qstr(std::string(cutAtCharacter(text, kMaxShownTextBytes))); }

std::optional<std::string> readProperty(const RuntimeComponent& component, const std::string& property,
                                        const std::string& targetText, const PropertyContext& context)
{
    for (const ReadRow& row : kReadRows) {
        if (row.kind == component.kind && row.property == property)
            return row.read(component.control, ReadArgs{targetText, context});
    }
    return std::nullopt;
}

bool writeProperty(const RuntimeComponent& component, const std::string& property, const std::string& value,
                   const PropertyContext& context)
{
    for (const WriteRow& row : kWriteRows) {
        if (row.kind == component.kind && row.property == property)
            return row.write(component.control, WriteArgs{value, context});
    }
    return false;
}

void saveItemsToFile(const QString& folder, const std::string& fileName, const QStringList& items)
{
    QByteArray bytes;
    for (const QString& item : items) bytes += item.toUtf8() + "\r\n";
    saveFileReplacing(resolve(folder, fileName), bytes);
}

QStringList loadItemsFromFile(const QString& folder, const std::string& fileName, ItemUsage room)
{
    const QByteArray bytes = readRegularFile(resolve(folder, fileName), fileName, room.bytes);
    // CR LF, CR and LF each end a line; a break at the very end adds no
    // empty line.
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        if (static_cast<std::size_t>(lines.size()) >= room.count) throw ScriptFault(kOutOfMemoryFault);
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        lines << QString::fromUtf8(bytes.mid(start, end - start));
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

}  // namespace formsmith
