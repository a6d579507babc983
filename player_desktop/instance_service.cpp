// The single instance: a name on the session bus and one method to add songs.
#include "instance_service.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include "player_window.h"

namespace {

// Lets a later launch pass its songs to the player that holds the bus name. handToRunningInstance
// is the sending side; claimInstance sets up the receiving side, where the adaptor forwards each
// call to the window.
const QString kService = QStringLiteral("org.quibrel.Player");
const QString kPath = QStringLiteral("/org/quibrel/Player");

}  // namespace

bool handToRunningInstance(const QStringList& songs) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kService).value()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("AddSongs"));
    // The second argument is play: a launch without songs sends false and only brings the window
    // forward.
    call << songs << !songs.isEmpty();
    // Waits up to 5000 ms; an error or no answer gives false, and the caller carries on as a
    // player itself.
    return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

bool claimInstance(PlayerWindow& window) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    // The window owns the holder, and the holder the adaptor, so both go with the window.
    auto* holder = new QObject(&window);
    new InstanceAdaptor(holder, window);
    // The object is registered before the name, so that whoever finds the name finds the object
    // behind it.
    return bus.registerObject(kPath, holder, QDBusConnection::ExportAdaptors) &&
           bus.registerService(kService);
}

InstanceAdaptor::InstanceAdaptor(QObject* holder, PlayerWindow& window)
    : QDBusAbstractAdaptor(holder), window_(window) {}

// Songs from another launch: added, the first played when asked; the
// window comes forward either way.
void InstanceAdaptor::AddSongs(const QStringList& paths, bool play) {
    window_.addPaths(paths, play);
    window_.bringToFront();
}

QStringList InstanceAdaptor::Playlist() const {
    QStringList out;
    for (const std::string& path : window_.playlist().paths()) out << QString::fromStdString(path);
    return out;
}

QStringList InstanceAdaptor::Failures() const {
    QStringList out;
    for (int entry = 0; entry < window_.playlist().count(); ++entry) out << window_.playlist().failure(entry);
    return out;
}
