#include "Schwelle.h"

#include <algorithm>
#include <cmath>

namespace Hoeren {

double suchzellen(double bereichHz, double kohaerenteSpanne, double verzugsBereich, double element) {
    const double ton = std::max(1.0, bereichHz * kohaerenteSpanne);
    const double start = std::max(1.0, verzugsBereich / element);
    return ton * start * 2;  // two controllers
}

// With the noise power estimated from n frames, the normalised statistic is |Z|²/σ̂², and
// E[exp(−T·σ̂²/σ²)] = (1 + T/n)^(−n): the chance of a single noise cell passing T.
double exponentialFehlalarm(double t, double n) {
    return n > 0 ? std::exp(-n * std::log1p(t / n)) : std::exp(-t);
}

double exponentialSchwelle(double zellen, double p, double rauschProben) {
    const double ziel = p / zellen;
    double lo = 0, hi = 200;
    for (int i = 0; i < 100; ++i) {
        const double mitte = (lo + hi) / 2;
        (exponentialFehlalarm(mitte, rauschProben) > ziel ? lo : hi) = mitte;
    }
    return hi;
}

double gammaQ(double a, double x) {
    if (x <= 0) return 1;
    const double lnVorfaktor = -x + a * std::log(x) - std::lgamma(a);
    if (x < a + 1) {  // series for P, Q = 1 − P
        double summe = 1 / a, term = summe;
        for (int n = 1; n < 1000; ++n) {
            term *= x / (a + n);
            summe += term;
            if (term < summe * 1e-16) break;
        }
        return std::max(0.0, 1 - summe * std::exp(lnVorfaktor));
    }
    // Continued fraction for Q (modified Lentz).
    const double klein = 1e-300;
    double b = x + 1 - a, c = 1 / klein, d = 1 / b, h = d;
    for (int i = 1; i < 1000; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < klein) d = klein;
        c = b + an / c;
        if (std::fabs(c) < klein) c = klein;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < 1e-15) break;
    }
    return std::exp(lnVorfaktor) * h;
}

double gammaQInvers(double a, double q) {
    double lo = 0, hi = a + 50 * std::sqrt(a) + 100;
    while (gammaQ(a, hi) > q) hi *= 2;
    for (int i = 0; i < 200; ++i) {
        const double mitte = (lo + hi) / 2;
        // Compare in logs: q reaches 1e-12 and below.
        (std::log(std::max(gammaQ(a, mitte), 1e-300)) > std::log(q) ? lo : hi) = mitte;
    }
    return hi;
}

// Regularised incomplete beta function I_x(a, b), by its continued fraction (modified Lentz).
static double betaI(double x, double a, double b) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    const double lnVorfaktor = std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x);
    // The fraction converges fast for x < (a+1)/(a+b+2); otherwise by symmetry.
    if (x > (a + 1) / (a + b + 2)) return 1 - betaI(1 - x, b, a);
    const double klein = 1e-300;
    double c = 1, d = 1 - (a + b) * x / (a + 1);
    if (std::fabs(d) < klein) d = klein;
    d = 1 / d;
    double h = d;
    for (int m = 1; m < 1000; ++m) {
        const double m2 = 2.0 * m;
        double an = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
        d = 1 + an * d;
        if (std::fabs(d) < klein) d = klein;
        c = 1 + an / c;
        if (std::fabs(c) < klein) c = klein;
        d = 1 / d;
        h *= d * c;
        an = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
        d = 1 + an * d;
        if (std::fabs(d) < klein) d = klein;
        c = 1 + an / c;
        if (std::fabs(c) < klein) c = klein;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < 1e-14) break;
    }
    return std::exp(lnVorfaktor) * h / a;
}

// S/θ ~ Gamma(k) over σ̂²/σ² ~ Gamma(n, 1/n) is k/1 · F(2k, 2n), whose tail is the incomplete
// beta function: P(S/θ > t·σ̂²/σ²) = I_{n/(n+t)}(n, k).
double gammaFehlalarm(double k, double theta, double t, double n) {
    if (n <= 0) return gammaQ(k, t / theta);
    const double u = t / theta;
    return betaI(n / (n + u), n, k);
}

double gammaSchwelle(double summeW, double summeW2, double zellen, double p, double rauschProben) {
    // Gamma(k, θ) with mean Σw and variance Σw².
    const double k = summeW * summeW / summeW2;
    const double theta = summeW2 / summeW;
    const double ziel = p / zellen;
    double lo = 0, hi = theta * (k + 10);
    while (gammaFehlalarm(k, theta, hi, rauschProben) > ziel) hi *= 2;
    for (int i = 0; i < 60; ++i) {
        const double mitte = (lo + hi) / 2;
        (std::log(std::max(gammaFehlalarm(k, theta, mitte, rauschProben), 1e-300)) > std::log(ziel) ? lo : hi) =
            mitte;
    }
    return hi;
}

double marcumQ1(double a, double b) {
    // Q₁(a, b) = exp(−(a²+b²)/2) Σ_{k≥0} (a/b)^k I_k(ab), summed through the Poisson form:
    // P(noncentral χ²₂(a²) > b²) = Σ_j Pois(j; a²/2) · Q(j+1, b²/2).
    const double mu = a * a / 2, x = b * b / 2;
    if (mu == 0) return std::exp(-x);
    double summe = 0;
    const int mitte = static_cast<int>(mu);
    const int bis = mitte + 40 + static_cast<int>(10 * std::sqrt(mu));
    for (int j = 0; j <= bis; ++j) {
        const double lnPois = -mu + j * std::log(mu) - std::lgamma(j + 1.0);
        summe += std::exp(lnPois) * gammaQ(j + 1.0, x);
    }
    return std::min(1.0, summe);
}

double noetigesLambda(double schwelle, double pd) {
    double lo = 0, hi = 4 * schwelle + 50;
    for (int i = 0; i < 100; ++i) {
        const double mitte = (lo + hi) / 2;
        (marcumQ1(std::sqrt(2 * mitte), std::sqrt(2 * schwelle)) < pd ? lo : hi) = mitte;
    }
    return hi;
}

}  // namespace Hoeren
