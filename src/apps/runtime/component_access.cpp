// What GetComponent and SetComponent need beyond the widget accessors: the
// item budget, the item files of savetofile and loadfromfile, and which
// changes raise the control's event.
#include "apps/runtime/component_access.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "apps/runtime/file_saving.h"
#include "core/script/script_fault.h"
#include "core/script/utf8_text.h"
#include "core/text/text_lines.h"
#include "formkit/accessibility.h"
#include "formkit/component_properties_qt.h"
#include "formkit/control_factory.h"
#include "formkit/platform_qt.h"

namespace formsmith {

namespace {

using qtplatform::qstr;
using qtplatform::stdstr;

QString resolve(const QString& folder, const std::string& fileName) {
    const QString name = qstr(fileName);
    if (name.isEmpty() || folder.isEmpty()) return name;
    return QDir(folder).absoluteFilePath(name);
}

// A regular file's bytes, at most `maxBytes` of them; "Out of memory" for
// more, and a fault naming the file for anything that is not a regular file.
// Opened without blocking, so a FIFO with no writer cannot hang the form.
QByteArray readRegularFile(const QString& path, const std::string& fileName, std::size_t maxBytes) {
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

ItemUsage itemUsageOf(const QStringList& items) {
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

std::optional<std::string> readProperty(const RuntimeComponent& component, const ComponentPropertyInfo& property,
                                        std::int32_t index, const std::string& targetText,
                                        const PropertyContext& context) {
    if (property.property == ComponentProperty::SaveToFile) {
        saveItemsToFile(context.fileFolder, targetText, controlItems(component.control));
        return std::nullopt;
    }
    return stdstr(controlPropertyAccessor(property.property).read(component.control, index));
}

bool writeProperty(const RuntimeComponent& component, const ComponentPropertyInfo& property, const std::string& value,
                   std::int32_t index, const PropertyContext& context) {
    QWidget* control = component.control;
    // Every change of a list's items goes through the budget first, which
    // faults before anything changed when the lists would hold too much.
    ItemBudget& budget = *context.budget;
    ItemUsage& usage = *context.usage;
    switch (property.property) {
    case ComponentProperty::Add:
        budget.change(usage, {usage.bytes + itemUsageOf({qstr(value)}).bytes, usage.count + 1});
        break;
    case ComponentProperty::Clear:
        budget.change(usage, {});
        break;
    case ComponentProperty::Delete: {
        const QStringList items = controlItems(control);
        if (index < 0 || index >= items.size()) return false;
        budget.change(usage, {usage.bytes - itemUsageOf({items[index]}).bytes, usage.count - 1});
        break;
    }
    case ComponentProperty::LoadFromFile: {
        const QStringList items = loadItemsFromFile(context.fileFolder, value, budget.roomFor(usage));
        budget.change(usage, itemUsageOf(items));
        setListItems(control, items);
        announceTextChange(control);
        return false;
    }
    case ComponentProperty::Caption:
    case ComponentProperty::Text:
        // Captions and edit or memo texts are shown text: cut like a
        // message box's, so a 16 MiB text cannot stall the layout.
        controlPropertyAccessor(property.property)
            .write(control, std::string(cutAtCharacter(value, kMaxShownTextBytes)), index);
        announceTextChange(control);
        return false;
    default:
        break;
    }
    const bool written = controlPropertyAccessor(property.property).write(control, value, index);
    if (written && (property.property == ComponentProperty::Add || property.property == ComponentProperty::Clear ||
                    property.property == ComponentProperty::Delete))
        announceTextChange(control);
    return written && property.raisesEvent;
}

void saveItemsToFile(const QString& folder, const std::string& fileName, const QStringList& items) {
    QByteArray bytes;
    for (const QString& item : items) bytes += item.toUtf8() + "\r\n";
    saveFileReplacing(resolve(folder, fileName), bytes);
}

QStringList loadItemsFromFile(const QString& folder, const std::string& fileName, ItemUsage room) {
    const QByteArray bytes = readRegularFile(resolve(folder, fileName), fileName, room.bytes);
    QStringList lines;
    LineSplitter splitter(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    for (std::string_view line; splitter.next(line);) {
        if (static_cast<std::size_t>(lines.size()) >= room.count) throw ScriptFault(kOutOfMemoryFault);
        lines << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    }
    return lines;
}

}  // namespace formsmith
