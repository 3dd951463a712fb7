// Any bytes as the record of a shape: the first byte picks the kind (free curve, group, fill
// group, rectangle, star, ellipse, arc, knot, line knot, ruler), the rest is the object's record after its class id, in the current stream version. The reader takes it or refuses it
// with the program's exception; a shape read whole builds its outline and box, and writes a
// record that reads back into a shape writing the same bytes.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "fuzz/fuzzSupport.h"
#include "tests/trevix/model/modelStandIns.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/shapes/vxFillGroup.h"
#include "trevix/shapes/vxFreeCurve.h"
#include "trevix/shapes/vxShapesInit.h"

using namespace trevix;

namespace {

std::vector<uint8_t> written(T2obj& o) {
    auto f = TvxFile::createMemory();
    f->version = docFormatVersion;
    o.u_write(*f);
    return fuzz::bytesOf(*f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (testing::registerTestParts(), installShapes(), true);
    (void)registered;
    if (size == 0) return 0;
    static const int32_t kinds[] = {classId::freeCurve, classId::group,   classId::fillGroup,
                                    classId::rect,      classId::star,    classId::ellipse,
                                    classId::arc,       classId::knot,    classId::lineKnot,
                                    classId::lenRuler};
    const int32_t id = kinds[data[0] % std::size(kinds)];
    std::unique_ptr<T2obj> shape = createObjectOfClass(id);
    try {
        auto f = fuzz::memoryFileOf(data + 1, size - 1);
        f->version = docFormatVersion;
        shape->u_read(*f);
    } catch (const TvxException&) {
        return 0;
    }
    if (auto* curve = dynamic_cast<TgeCurve*>(shape.get())) {
        curve->pointsChanged();
        curve->isSolid();
    } else {
        shape->dirty = true;
        shape->recalc();
    }
    const std::vector<uint8_t> once = written(*shape);
    auto f = fuzz::memoryFileOf(once.data(), once.size());
    f->version = docFormatVersion;
    std::unique_ptr<T2obj> again = TCSystem::readObject(*f);
    fuzz::require(again && written(*again) == once);
    return 0;
}
