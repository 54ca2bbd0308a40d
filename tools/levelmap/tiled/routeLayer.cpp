#include "routeLayer.h"

#include "files/textFile.h"
#include "importLimits.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using Json = nlohmann::json;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// A polyline's points are one XML attribute, which the import reads only up to its longest tag:
// each point takes at most this many characters at a tenth of a px, on the largest level, and
// the tag's other attributes a few hundred more.
constexpr long long widestPointText = 24;
constexpr long long tagLeftForPoints = ImportLimits::longestTag - 1024;
constexpr size_t mostPolylinePoints = static_cast<size_t>(tagLeftForPoints / widestPointText);
constexpr double pixelsPerStep = 10; // a tenth of a px: finer than Tiled draws
// The route's objects leave the map's markers room within the objects a map may hold.
constexpr long long mostRouteObjects = ImportLimits::mostObjects / 2;
// No level is wider or taller than its most tiles: a place further out is none the check found.
constexpr double farthestCell = ImportLimits::mostTiles;
// The check's route of the largest level, sampled every frame, takes a few MB; its parsed form
// some five times its text.
constexpr long long mostRouteBytes = 16 * 1000 * 1000;

const char* const rightLeg = "route to the right end";
const char* const leftLeg = "route to the left end";
const char* const jumpName = "jump";
const char* const runName = "run";
const char* const tightestName = "tightest place";

struct NotARoute {
    std::string why;
};

// A place on the map, in map px.
struct Place {
    double x = 0, y = 0;
};

double rounded(double px) {
    return std::round(px * pixelsPerStep) / pixelsPerStep;
}

class RouteReader {
public:
    RouteReader(int tileWidth, int tileHeight) : tileW(tileWidth), tileH(tileHeight) {}

    std::vector<MapObjectToWrite> objectsOf(const Json& route) {
        const std::string whole = "the route";
        const Json& legs = member(route, "legs", whole);
        if (!legs.is_array()) {
            throw NotARoute{"its legs are no list"};
        }
        std::vector<MapObjectToWrite> objects;
        for (size_t i = 0; i < legs.size(); ++i) {
            legOf(legs[i], "its leg " + std::to_string(i + 1), objects);
        }
        const Json* tightest = route.contains("tightest") ? &route["tightest"] : nullptr;
        if (tightest != nullptr && !tightest->is_null()) {
            if (!tightest->is_object()) {
                throw NotARoute{"its tightest place is neither a place nor null"};
            }
            const Place at =
                placeOf(member(*tightest, "x", "its tightest place"),
                        member(*tightest, "y", "its tightest place"), "its tightest place");
            add(objects, pointAt(tightestName, at));
        }
        return objects;
    }

private:
    static const Json& member(const Json& object, const char* key, const std::string& where) {
        if (!object.is_object() || !object.contains(key)) {
            throw NotARoute{where + " has no \"" + key + "\""};
        }
        return object[key];
    }

    // A place in the level's cells, in map px.
    Place placeOf(const Json& x, const Json& y, const std::string& where) const {
        if (!x.is_number() || !y.is_number()) {
            throw NotARoute{where + " is not two numbers"};
        }
        const double cellX = x.get<double>(), cellY = y.get<double>();
        if (!std::isfinite(cellX) || !std::isfinite(cellY) || std::abs(cellX) > farthestCell ||
            std::abs(cellY) > farthestCell) {
            throw NotARoute{where + " lies far off any level"};
        }
        return {cellX * tileW, cellY * tileH};
    }

    Place pairAt(const Json& pair, const std::string& where) const {
        if (!pair.is_array() || pair.size() != 2) {
            throw NotARoute{where + " is not two numbers"};
        }
        return placeOf(pair[0], pair[1], where);
    }

    std::vector<Place> placesOf(const Json& leg, const char* key, const std::string& where) {
        const Json& list = member(leg, key, where);
        if (!list.is_array()) {
            throw NotARoute{where + "'s " + key + " is no list"};
        }
        std::vector<Place> places;
        for (size_t i = 0; i < list.size(); ++i) {
            places.push_back(
                pairAt(list[i], where + "'s " + key + " place " + std::to_string(i + 1)));
        }
        return places;
    }

    static MapObjectToWrite pointAt(const char* name, Place at) {
        MapObjectToWrite point;
        point.name = name;
        point.shape = MapObjectToWrite::Shape::point;
        point.x = rounded(at.x);
        point.y = rounded(at.y);
        return point;
    }

    // Every so many of the path's places, and its last, when it has more than a tag holds.
    static MapObjectToWrite polylineAlong(const char* name, const std::vector<Place>& path) {
        MapObjectToWrite line;
        line.name = name;
        line.shape = MapObjectToWrite::Shape::polyline;
        line.x = rounded(path.front().x);
        line.y = rounded(path.front().y);
        const size_t spans = mostPolylinePoints - 2;
        const size_t step = std::max<size_t>(1, (path.size() - 1 + spans - 1) / spans);
        for (size_t i = 0; i < path.size(); i += step) {
            line.polyline.push_back(
                {rounded(path[i].x - path.front().x), rounded(path[i].y - path.front().y)});
        }
        if ((path.size() - 1) % step != 0) {
            line.polyline.push_back(
                {rounded(path.back().x - path.front().x), rounded(path.back().y - path.front().y)});
        }
        return line;
    }

    void legOf(const Json& leg, const std::string& where, std::vector<MapObjectToWrite>& objects) {
        const Json& toward = member(leg, "toward", where);
        if (toward != "right" && toward != "left") {
            throw NotARoute{where + " goes toward neither \"right\" nor \"left\""};
        }
        const std::vector<Place> path = placesOf(leg, "path", where);
        if (!path.empty()) {
            add(objects, polylineAlong(toward == "right" ? rightLeg : leftLeg, path));
        }
        for (const Place& jump : placesOf(leg, "jumps", where)) {
            add(objects, pointAt(jumpName, jump));
        }
        for (const Place& run : placesOf(leg, "runs", where)) {
            add(objects, pointAt(runName, run));
        }
    }

    static void add(std::vector<MapObjectToWrite>& objects, MapObjectToWrite object) {
        if (static_cast<long long>(objects.size()) == mostRouteObjects) {
            throw NotARoute{"it holds more than " + std::to_string(mostRouteObjects) +
                            " jumps, runs and legs, more than a map the import takes"};
        }
        objects.push_back(std::move(object));
    }

    int tileW, tileH;
};
} // namespace

RouteLayer routeLayerFrom(const std::string& path, int tileWidth, int tileHeight) {
    RouteLayer layer;
    std::string text;
    const std::string unreadable = readTextFile(path, mostRouteBytes, "a route may take", text);
    if (!unreadable.empty()) {
        layer.problem = path + ": " + unreadable;
        return layer;
    }
    const Json route = Json::parse(text, nullptr, false);
    text.clear();
    if (route.is_discarded() || !route.is_object()) {
        layer.problem = path + ": not a route the check wrote: it is no JSON object";
        return layer;
    }
    try {
        layer.objects = RouteReader(tileWidth, tileHeight).objectsOf(route);
    } catch (const NotARoute& notARoute) {
        layer.problem = path + ": not a route the check wrote: " + notARoute.why;
    }
    return layer;
}
