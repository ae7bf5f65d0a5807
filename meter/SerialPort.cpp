#include "meter/SerialPort.h"

#include "meter/DeviceWatch.h"
#include "meter/Frame.h"

namespace {

const Error wentAway{Error::Code::DeviceGone, u"the device went away"_qs};

}  // namespace

SerialPort::SerialPort(QObject* parent) : QObject(parent)
{
    connect(&line_, &SerialLine::readyRead, this, &SerialPort::takeReceived);
    connect(&line_, &SerialLine::lost, this, &SerialPort::onLost);
}

SerialPort::~SerialPort()
{
    // Release the device while this object is still whole, and hear nothing
    // from the line while the members are torn down.
    disconnect(&line_, nullptr, this, nullptr);
    closeDevice();
}

void SerialPort::setPortNumber(int n)
{
    if (line_.isOpen()) return;  // the number changes only while the port is closed
    commPort_ = n;
    retrying_ = false;
    lost_ = false;
}

bool SerialPort::isOpen() const
{
    return line_.isOpen();
}

std::optional<Error> SerialPort::open()
{
    lost_ = false;
    closeDevice();
    trouble_ = openCommPort();
    retrying_ = trouble_.has_value();
    return trouble_;
}

void SerialPort::close()
{
    lost_ = false;
    retrying_ = false;
    closeDevice();
}

std::optional<Error> SerialPort::openCommPort()
{
    const std::optional<QString> configured = configuredDevice(commPort_);
    fromList_ = false;
    device_ = devicePath(commPort_, [this] {
        fromList_ = true;
        return listedDevices();
    });
    listGeneration_ = catalog_.generation();
    if (device_.isEmpty())
        return Error{Error::Code::NoDevice,
                     configured ? u"VARNEL_COM%1 is set but empty, which names no device"_qs.arg(commPort_)
                                : u"no serial device is present for it"_qs};
    return openDevice(device_);
}

std::optional<Error> SerialPort::openDevice(const QString& path)
{
    if (std::optional<Error> refused = line_.open(path)) return refused;
    heard_ = false;
    lineErrorsBefore_ = 0;
    // Asked once an open, not on every tick that shows it.
    describedDevice_ = path;
    description_ = SerialLine::describe(path);
    return std::nullopt;
}

void SerialPort::closeDevice()
{
    line_.close();
    buffer_.clear();
    tail_.clear();
    newest_.reset();
}

QByteArray SerialPort::readAll()
{
    if (!line_.isOpen()) return {};
    // The tick may come before the event loop has handed over what the system
    // already received; that belongs to this reading too.
    line_.drain();
    QByteArray taken;
    taken.swap(buffer_);
    newest_.reset();
    return taken;
}

std::optional<QString> SerialPort::takeFrame()
{
    if (!line_.isOpen()) return std::nullopt;
    line_.drain();
    std::optional<QString> frame;
    frame.swap(newest_);
    buffer_.clear();
    return frame;
}

const std::vector<SerialDevice>& SerialPort::listedDevices()
{
    if (!watch_) {
        watch_ = new DeviceWatch(deviceFolders(), this);
        connect(watch_, &DeviceWatch::changed, this, &SerialPort::devicesChanged);
    }
    return catalog_.devices();
}

bool SerialPort::waitsOnList() const
{
    return fromList_ && !lost_ && (retrying_ || (line_.isOpen() && !heard_));
}

std::uint64_t SerialPort::framesReceived()
{
    if (line_.isOpen()) line_.drain();
    return frames_;
}

std::uint64_t SerialPort::lineErrors()
{
    if (!line_.isOpen()) return 0;
    line_.drain();
    return line_.lineErrors() - lineErrorsBefore_;
}

bool SerialPort::stillThere()
{
    if (!line_.isOpen() || SerialLine::present(device_)) return true;
    line_.close();
    onLost();
    return false;
}

void SerialPort::retry()
{
    if (waitsOnList()) catalog_.tick();
    if (!retrying_) {
        followTheList();
        return;
    }
    const QString deviceBefore = device_;
    const Error::Code before = trouble_.value_or(Error{}).code;
    // A pulled cable's device comes back under its own name, while the other
    // ports may have moved up in the automatic order.
    trouble_ = lost_ ? openDevice(device_) : openCommPort();
    if (trouble_) {
        // Still unplugged is the same trouble as the pull itself.
        if (lost_ && !SerialLine::present(device_)) trouble_ = wentAway;
        if (device_ != deviceBefore || trouble_->code != before) Q_EMIT troubleChanged();
        return;  // try again next tick
    }
    retrying_ = false;
    lost_ = false;
    Q_EMIT deviceRevived();
}

void SerialPort::followTheList()
{
    if (!waitsOnList()) return;
    const std::vector<SerialDevice>& listed = listedDevices();  // read again after a reported change
    if (catalog_.generation() == listGeneration_) return;
    listGeneration_ = catalog_.generation();
    const QString named = nthDevice(commPort_, listed);
    // A list without the open device keeps it: it still reads.
    if (named.isEmpty() || named == device_) return;
    closeDevice();
    trouble_ = openCommPort();
    if (trouble_) {
        retrying_ = true;
        Q_EMIT troubleChanged();
        return;
    }
    Q_EMIT deviceRevived();
}

void SerialPort::takeReceived()
{
    const QByteArray data = line_.readAll();
    if (data.isEmpty()) return;
    // Frames are picked out as they arrive, so that no noise after a frame
    // can push it out of the bounded buffer below; a frame may have begun in
    // what came before.
    const QByteArray seen = tail_ + data;
    if (auto body = extractFrameBody(QString::fromLatin1(seen))) {
        newest_ = std::move(body);
        heard_ = true;
        ++frames_;
        lineErrorsBefore_ = line_.lineErrors();
    }
    tail_ = seen.right(frameLength - 1);
    buffer_ += data;
    // A full buffer keeps the newest characters.
    if (buffer_.size() > receiveBufferSize) buffer_.remove(0, buffer_.size() - receiveBufferSize);
}

void SerialPort::onLost()
{
    // The system's own words here often name a stale error.
    trouble_ = wentAway;
    closeDevice();
    retrying_ = true;
    lost_ = true;
    Q_EMIT deviceLost();
}
