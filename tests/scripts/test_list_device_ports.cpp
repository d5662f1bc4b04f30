/*
 * Checks the script that lists USB device nodes, first on made-up /sys trees and then on the
 * machine itself. FakeSys builds a tree from controllers, devices and nodes, run_script passes its
 * root to the script, and the whole output is compared. The last test runs the script without
 * arguments and expects list_device_ports() to report the same devices, whatever is plugged in.
 */
#include "src/utils/system_utils.h"
#include "tests/support/env_scope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

// The script as the build lays it out, beside the executables.
QString script_path()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("scripts/list_device_ports.sh"));
}

// Returns what the script printed even when one of the expectations fails, so a broken script
// usually shows up twice: here and in the caller's comparison.
QString run_script(const QStringList& arguments)
{
    QProcess process;
    process.start(script_path(), arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    // An exit code means something only after a normal exit, so a crash is checked for separately.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A /sys tree of the kernel's shape: class devices below the interfaces of the USB devices, the
// bus directory holding links to the controllers.
class FakeSys
{
public:
    // The bus directory exists even in a tree without devices, so the test without USB covers an
    // empty directory and not a missing one.
    FakeSys() { QDir(root()).mkpath(QStringLiteral("bus/usb/devices")); }

    QString root() const { return m_dir.path(); }

    // A USB device under a controller; empty strings leave the attribute out.
    QString usb_device(const QString& path, const QString& vendor_id, const QString& product_id,
        const QString& manufacturer, const QString& product, const QString& serial)
    {
        // The path may be nested: "usb1/1-1" places device 1-1 below controller usb1. The returned
        // directory is what callers extend to place a node under the device.
        const QString dir = root() + QStringLiteral("/devices/pci0000:00/") + path;
        QDir().mkpath(dir);
        write(dir + QStringLiteral("/idVendor"), vendor_id + QLatin1Char('\n'));
        write(dir + QStringLiteral("/idProduct"), product_id + QLatin1Char('\n'));
        for (const auto& [name, value] : { std::pair { QStringLiteral("manufacturer"), manufacturer },
                 std::pair { QStringLiteral("product"), product }, std::pair { QStringLiteral("serial"), serial } }) {
            if (!value.isEmpty()) {
                write(dir + QLatin1Char('/') + name, value + QLatin1Char('\n'));
            }
        }
        return dir;
    }

    // A controller has an identity and a node of its own, like any device, yet the expected output
    // has no line for it: the script must leave it out.
    void controller(const QString& name)
    {
        usb_device(name, QStringLiteral("1d6b"), QStringLiteral("0002"), QStringLiteral("Linux 6.1.0 xhci-hcd"),
            QStringLiteral("xHCI Host Controller"), QStringLiteral("0000:00:14.0"));
        node(root() + QStringLiteral("/devices/pci0000:00/") + name, QStringLiteral("bus/usb/001/001"));
        // The target is relative to the directory holding the link, and three steps up from
        // bus/usb/devices lead back to the root. The devices below a controller get no link, so
        // they have to be found by descending from it.
        QFile::link(
            QStringLiteral("../../../devices/pci0000:00/") + name, root() + QStringLiteral("/bus/usb/devices/") + name);
    }

    // A device node: its "dev" and "uevent" files.
    void node(const QString& dir, const QString& name)
    {
        QDir().mkpath(dir);
        write(dir + QStringLiteral("/dev"), QStringLiteral("166:0\n"));
        // All nodes share the same numbers, so they differ by DEVNAME and place in the tree.
        // DEVNAME comes without the leading /dev/ that the script prints.
        write(dir + QStringLiteral("/uevent"), QStringLiteral("MAJOR=166\nMINOR=0\nDEVNAME=%1\n").arg(name));
    }

private:
    static void write(const QString& path, const QString& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QTemporaryDir m_dir;
};

TEST(ListDevicePorts, PrintsOneLinePerUsbDeviceNodeWithItsIdentity)
{
    FakeSys sys;
    sys.controller(QStringLiteral("usb1"));
    const QString serial_scanner
        = sys.usb_device(QStringLiteral("usb1/1-1"), QStringLiteral("1a86"), QStringLiteral("7523"),
            QStringLiteral("USBKey Chip"), QStringLiteral("USBKey Module"), QStringLiteral("202730041341"));
    sys.node(serial_scanner + QStringLiteral("/1-1:1.0/tty/ttyACM0"), QStringLiteral("ttyACM0"));
    // The spaces around the product name must vanish and the double one become a single
    // underscore, while "+" and "-" stay. With no serial, the name ends after the product.
    const QString hid_scanner
        = sys.usb_device(QStringLiteral("usb1/1-2"), QStringLiteral("af99"), QStringLiteral("8004"),
            QStringLiteral("Quenmar"), QStringLiteral(" QNM2D PRODUCT  DEFHID+KBW APP-000000000 "), QString());
    sys.node(hid_scanner + QStringLiteral("/1-2:1.0/0003:AF99:8004.0001/hidraw/hidraw0"), QStringLiteral("hidraw0"));
    // With manufacturer and product missing, the two ids take their place, giving 0403_6001. The
    // slash and the space in the serial both become underscores, so "A/B 7" ends up as A_B_7.
    const QString adapter = sys.usb_device(QStringLiteral("usb1/1-3"), QStringLiteral("0403"), QStringLiteral("6001"),
        QString(), QString(), QStringLiteral("A/B 7"));
    sys.node(adapter + QStringLiteral("/1-3:1.0/ttyUSB0/tty/ttyUSB0"), QStringLiteral("ttyUSB0"));

    // The expected lines are in order of node path: hidraw0 comes first although it was added
    // second.
    EXPECT_EQ(run_script({ sys.root() }),
        QStringLiteral("/dev/hidraw0 - Quenmar_QNM2D_PRODUCT_DEFHID+KBW_APP-000000000\n"
                       "/dev/ttyACM0 - USBKey_Chip_USBKey_Module_202730041341\n"
                       "/dev/ttyUSB0 - 0403_6001_A_B_7\n"));
}

TEST(ListDevicePorts, PrintsNothingWithoutUsb)
{
    FakeSys sys;
    EXPECT_EQ(run_script({ sys.root() }), QString());
}

TEST(ListDevicePorts, IsWhatTheDeviceLookUpRunsFromTheProgramDirectory)
{
    kelta::test::EnvScope env;
    // On a machine without USB devices this is empty, and the look-up must then return an empty
    // list.
    const QString expected = run_script({});
    const QString previous = QDir::currentPath();
    // The look-up is to be tried from the program directory, where the scripts folder lies. The
    // working directory belongs to the whole process, so it is put back before the results are
    // compared.
    ASSERT_TRUE(QDir::setCurrent(QCoreApplication::applicationDirPath()));
    // Removes any setting from the caller's environment, so the look-up has to rely on its default
    // script.
    env.unset("LIST_DEVICE_PORTS_SCRIPT");

    const std::vector<Device> devices = list_device_ports();

    QDir::setCurrent(previous);
    QStringList lines;
    for (const Device& device : devices) {
        // Rebuilds the script's own line format, so the comparison covers the splitting into bus
        // and name as well as the order of the devices.
        lines << device.bus + QStringLiteral(" - ") + device.name + QLatin1Char('\n');
    }
    EXPECT_EQ(lines.join(QString()), expected);
}

} // namespace
} // namespace kelta
